#pragma once
// The catalogue of the 59 optimizable parameters (IDs 1..59 of 66 slots): name, dimension kind
// (2 per zone, 3 per zone and month) and default bounds.
#include "calibration/calibration_data.hpp"

namespace talven {

inline constexpr int PARA_SLOTS = 66;
inline constexpr int PARA_COUNT = 59;
extern Array1<ParameterName> PARA_NAME;
extern Array1<int> PARA_DIMS;
extern Array1<float> PARA_LCSTR;
extern Array1<float> PARA_UCSTR;

void init_parameter_catalogue();

}  // namespace talven
