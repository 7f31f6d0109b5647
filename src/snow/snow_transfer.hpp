#pragma once
// The annual snow transfer: a zone whose SPARE1_B names another zone hands its snow to that zone
// at the turn of the hydrological year. The giving zone books its zone snow at the last step of
// the old year (at the end of compute_snow), apply_snow_transfers adds the bookings to the pending
// transfer of the receiving zones after the zone loop, and at the first step of the new year the
// giving zone's classes are emptied and the receiving zone's classes take the snow up.

namespace talven {

// Receiving zone named by SPARE1_B of zone (NB, IZ): 0 when the zone gives nothing (SPARE1_B of
// 1 or less), the global zone number t when t is a land zone of a simulated subbasin other than
// the zone itself, and -t (at most -1) when the named zone cannot receive snow.
int snow_transfer_target(int NB, int IZ);

// True when snow booked to zone (NB, IZ) waits to be taken up.
bool has_pending_snow(int NB, int IZ);

// Books the zone's final snow of the step for its receiving zone (last step of the hydrological
// year, zones with snow only).
void book_snow_transfer(int NB, int IZ);

// First step of the hydrological year, class k: a zone that booked its snow gives the class
// away, then the class takes up the snow booked to the zone and its density is recomputed.
void take_up_snow_class(int NB, int IZ, int k);

// Adds every booked transfer to the pending transfer of its receiving zone, giving zones in the
// order of the flat zone list, and reports refused receiving zones once per run. Called by one
// thread after the zone loop of the last step of a hydrological year (the only step with
// bookings).
void apply_snow_transfers();

}  // namespace talven
