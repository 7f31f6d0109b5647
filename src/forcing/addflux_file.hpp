#pragma once
// Additional-inflow file.

namespace talven {

void read_addflux_file();

}  // namespace talven
