#pragma once
// The subbasin series files "output/TALVEN.prec" (rain and snowfall), "output/TALVEN.plus"
// (runoff components and temperature) and "output/TALVEN.plus1" (storages and sums since the start
// of the hydrological year), and their binary twins "output/TALVEN.precB", "output/TALVEN.plusB"
// and "output/TALVEN.plus1B": one line or record group per step, one column group per simulated
// subbasin. Written by the step writers of every output level.
#include "control/indexed_array.hpp"

namespace talven {

// Writes step ND. The call with ND = 1 creates the six files with their heads, the call with
// ND = IDAY closes them; every step 1..IDAY must be passed once and in order. Stops the program
// with "ERROR: ND > IDAY!" when ND is greater than IDAY. Every array is indexed by subbasin 1..16.
void write_subbasin_series_files(int ND, const Array1<float>& TGEB_B, const Array1<float>& BW0GEB_B,
                                 const Array1<float>& QAB1GEB_B, const Array1<float>& QAB2GEB_B,
                                 const Array1<float>& QAB3GEB_B, const Array1<float>& BW3GEB_B,
                                 const Array1<float>& SWWGEB_B, const Array1<float>& PRAINGEB_B,
                                 const Array1<float>& PSNOWGEB_B, const Array1<float>& QABGEB_B_SUM,
                                 const Array1<float>& ETATGEB_B_SUM, const Array1<float>& PGEB_B_SUM);

}  // namespace talven
