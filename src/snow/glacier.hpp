#pragma once
// Glacier zones: firn, ice melt and the melt-water reservoir.
#include "control/indexed_array.hpp"

namespace talven {

// Glacier routine of zone (NB, IZ) at step ND, after the snow routine of the same zone and step.
// Zones of land class 8 turn most of their snow into firn at the start of the hydrological year
// and melt ice with temperature and the radiation of RADHO (month 1:12, hour of the day + 1 1:24)
// through a linear melt-water reservoir; every other zone keeps its glacier values at 0.
void compute_glacier(int NB, int IZ, int ND, const Array2<float>& RADHO);

}  // namespace talven
