#pragma once
// The values of the current month of the monthly zone parameters, copied to one contiguous
// (NB 1:16, IZ 1:1000) slice per parameter when the month changes. The monthly arrays keep the
// month as their fastest index, so a zone loop over them reads a new cache line at almost every
// zone; the slices are walked with stride 1. Valid only inside a model run: outside one (and
// for any other month) the zone routines read the monthly arrays themselves.
#include "control/indexed_array.hpp"
#include "control/zone_positions.hpp"

namespace talven {

extern Array2<float> PCOR_M;      // PCOR_B of the month
extern Array2<float> TCOR_M;      // TCOR_B of the month
extern Array2<float> INTMAX_M;    // INTMAX_C of the month
extern Array2<float> ETVEGCOR_M;  // ETVEGCOR_C of the month
extern Array2<float> ETSYSCOR_M;  // ETSYSCOR_B of the month
extern Array2<float> DAYSWET_M;   // DAYSWET_B of the month
extern Array2<float> DAYSDRY_M;   // DAYSDRY_B of the month

// The month the slices hold; 0 when they hold none.
extern int SLICE_MONTH;

// Value of zone (NB, IZ) in month NM: from the slice when it holds that month.
inline float month_value(const Array2<float>& slice, const Array3<float>& monthly, int NB, int IZ, int NM) {
    return SLICE_MONTH == NM ? slice(NB, IZ) : monthly(NB, IZ, NM);
}
// The same for the zone at position z, reached there without the index arithmetic.
inline float month_value(const Array2<float>& slice, const Array3<float>& monthly, const ZoneRow& z, int NM) {
    return SLICE_MONTH == NM ? z(slice) : monthly(z.NB(), z.IZ(), NM);
}

// At the start and at the end of a run: the slices hold no month (the parameters may change
// between runs).
void forget_month_slices();
// Before the zones of a step of month NM: copies the month's values of every zone of every
// simulated subbasin, unless the slices hold NM already.
void refresh_month_slices(int NM);

}  // namespace talven
