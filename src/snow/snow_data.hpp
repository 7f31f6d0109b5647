#pragma once
// Program-wide data owned by the snow routine: the transfer bookings of the current step and the
// per-run marks of the annual snow transfer. Zones are indexed (NB 1:16, IZ 1:1000); every entry
// is 0 from program start.
#include "control/indexed_array.hpp"

namespace talven {

// Global zone number of the receiving zone of a transfer booked by zone (NB, IZ) in the current
// step and not yet applied; 0 when none. A negative entry marks a booking whose receiving zone was
// refused, so that apply_snow_transfers reports it once. Set only by the zone itself, read and
// cleared only by apply_snow_transfers.
extern Array2<int> TONZ_TRANS_B;
// 1 when zone (NB, IZ) booked its snow for another zone at the end of the current hydrological
// year; the zone then gives its classes away at the start of the next one. Cleared at the first
// step of every run and when the classes are given away.
extern Array2<int> TRANS_BOOKED_B;
// 1 when the refused receiving zone of zone (NB, IZ) has been reported in this run.
extern Array2<int> TRANS_WARNED_B;

}  // namespace talven
