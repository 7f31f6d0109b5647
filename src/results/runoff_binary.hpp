#pragma once
// Binary runoff file of a single run.

namespace talven {

void write_runoff_binary();

}  // namespace talven
