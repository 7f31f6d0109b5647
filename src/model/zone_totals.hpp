#pragma once
// Zone runoff, storage change and total storage of a zone at the end of a step.

namespace talven {

void compute_zone_totals(int NB, int IZ);

}  // namespace talven
