#pragma once
// Inflows of not-simulated subbasins (QSim) and additional inflows.

namespace talven {

void add_qsim_inflows(int ND);
void add_addflux_inflows(int ND);

}  // namespace talven
