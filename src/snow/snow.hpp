#pragma once
// Snow pack of a zone in snow classes, and the annual snow transfer between zones.

namespace talven {

// Snow routine of zone (NB, IZ) at step ND: soil temperature, melt factors, new snow over the
// snow classes, melt, settling, liquid water and refreezing, and the zone values handed to the
// soil; books the zone's snow for its receiving zone at the end of the hydrological year.
void compute_snow(int NB, int IZ, int ND);
// Adds the snow transfers booked in the zone loop of the step to their receiving zones.
void apply_snow_transfers();

}  // namespace talven
