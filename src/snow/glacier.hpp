#pragma once
// Glacier zones: firn, ice melt and the melt-water reservoir.
#include "control/indexed_array.hpp"

namespace talven {

void compute_glacier(int NB, int IZ, int ND, const Array2<float>& RADHO);

}  // namespace talven
