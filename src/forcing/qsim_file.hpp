#pragma once
// QSim discharge file: inflows of subbasins that are not simulated.

namespace talven {

void read_qsim_file();

}  // namespace talven
