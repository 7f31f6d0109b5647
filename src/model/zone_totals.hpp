#pragma once
// Water balance of a zone at the end of its process chain: the zone runoff QABZON_B, the storage
// change DELTASZON_B and the total storage TOTALSZON_B of the step, all in mm.

namespace talven {

// Called by the time loop after the last process of zone IZ of subbasin NB.
void compute_zone_totals(int NB, int IZ);

}  // namespace talven
