#pragma once
// Snow pack of a zone in snow classes, and the annual snow transfer between zones.

namespace talven {

void compute_snow(int NB, int IZ, int ND);
void apply_snow_transfers();

}  // namespace talven
