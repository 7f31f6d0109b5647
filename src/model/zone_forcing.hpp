#pragma once
// Zone forcing: monthly corrections and the rain/snow split.

namespace talven {

void compute_zone_forcing(int NB, int IZ, int ND);

}  // namespace talven
