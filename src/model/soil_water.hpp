#pragma once
// Soil moisture and actual evapotranspiration of a zone.

namespace talven {

void compute_soil_water(int NB, int IZ, int ND);

}  // namespace talven
