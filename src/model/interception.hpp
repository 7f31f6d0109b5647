#pragma once
// Interception storage of a zone.

namespace talven {

void compute_interception(int NB, int IZ, int ND);

}  // namespace talven
