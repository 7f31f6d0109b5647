#pragma once
// Radiation table input/radmat.par: 12 months by 24 hours.
#include "control/indexed_array.hpp"

namespace talven {

void read_radiation_matrix(Array2<float>& RADHO);

}  // namespace talven
