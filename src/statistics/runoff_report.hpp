#pragma once
// Runoff result file.

namespace talven {

void write_runoff_file();

}  // namespace talven
