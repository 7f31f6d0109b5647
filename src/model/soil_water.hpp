#pragma once
// Soil moisture and actual evapotranspiration of a zone.

namespace talven {

void compute_soil_water(int NB, int IZ, int ND);

// The soil store (mm) a run starts from in zone IZ of subbasin NB: the store given, or the
// wilting-point storage PWP_ x M_ where the store lies below it; a water body keeps the store given.
float soil_store_at_start(float store, int NB, int IZ);

}  // namespace talven
