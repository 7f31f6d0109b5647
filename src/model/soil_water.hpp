#pragma once
// Soil moisture and actual evapotranspiration of a zone.

namespace talven {

void compute_soil_water(int NB, int IZ, int ND);

// The soil store (mm) a run starts from in zone NZ: the store given, or the wilting-point storage
// PWP_ x M_ where the store lies below it.
float soil_store_at_start(float store, int NZ);

}  // namespace talven
