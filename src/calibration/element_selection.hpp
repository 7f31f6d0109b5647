#pragma once
// The model elements (zones, and months of a monthly parameter) that optimized parameter I drives,
// chosen in a console dialogue: P_USED, P_START, N_PARAMETERS and P_ELEMENTS of I, and the mean
// start value in P_MSTART(I).
#include "calibration/calibration_data.hpp"

namespace talven {

void select_parameter_elements(int I, ParameterVector& P_MSTART);

}  // namespace talven
