#pragma once
// Writes an optimizer's value of one optimized parameter into the model elements it drives, by
// the absolute, relative, mixed or lumped modification method, clamped to the parameter's bounds.
#include "calibration/calibration_data.hpp"

namespace talven {

// Writes P_VAL(I) into every element selected for parameter I (the list P_ELEMENTS(I), which
// holds the elements with P_USED(I, NB, IZ, NM) = 1), each computed from its own start value
// P_START(I, NB, IZ, NM). An invalid dimension kind, modification method or name writes its
// message, waits for the Enter key and stops with status 1.
void apply_parameter_value(int I, const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                           const ParameterVector& P_UCSTR, const ParameterVector& P_MSTART);

}  // namespace talven
