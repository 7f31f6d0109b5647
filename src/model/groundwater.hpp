#pragma once
// Interflow and base-flow reservoirs of a zone.

namespace talven {

void compute_groundwater_flow(int NB, int IZ, int ND);

}  // namespace talven
