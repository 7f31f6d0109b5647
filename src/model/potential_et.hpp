#pragma once
// Potential evapotranspiration of a zone.

namespace talven {

void compute_potential_et(int NB, int IZ, int ND);

}  // namespace talven
