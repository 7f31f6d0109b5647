#pragma once
// "output/TalReg_mm.runoffB": the observed and simulated runoff depth (mm) of every simulated
// subbasin at every step, as raw 4-byte records.
#include "control/indexed_array.hpp"

namespace talven {

// Writes step ND: five integer date records, then per simulated subbasin the observed (-0.01 where
// missing) and the simulated depth. The call with ND = 1 creates the file with the number of
// simulated subbasins as first record; the call with ND = IDAY closes it. Follows
// write_subbasin_series_files of the same step.
void write_runoff_depth_binary(int ND, const Array1<float>& QOBSGEB_B, const Array1<float>& QSIMGEB_B);

}  // namespace talven
