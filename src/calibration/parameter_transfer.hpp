#pragma once
// Writes an optimizer's value of one optimized parameter into the model elements it drives, by
// the absolute, relative, mixed or lumped modification method, clamped to the parameter's bounds.
#include "calibration/calibration_data.hpp"

namespace talven {

// Writes P_VAL(I) into every element selected for parameter I (P_ELEMENTS(I)).
void apply_parameter_value(int I, const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                           const ParameterVector& P_UCSTR, const ParameterVector& P_MSTART);

}  // namespace talven
