#pragma once
// Fast-runoff (upper) reservoir of a zone.

namespace talven {

void compute_fast_runoff(int NB, int IZ, int ND);

}  // namespace talven
