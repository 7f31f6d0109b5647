#pragma once
// "output/var_MET.txt" (evapotranspiration, precipitation and temperature of every simulated
// subbasin per step) and "output/var_glac.txt" (glacier melt and accumulation per step). Written in
// the same layout by output levels 2 and 3.
#include "results/subbasin_aggregation.hpp"

namespace talven {

// Writes step ND to "output/var_MET.txt", then to "output/var_glac.txt", from the subbasin values
// of `s`. The call with ND = 1 creates both files with their head lines, the call with ND = IDAY
// closes them.
void write_met_glacier_files(int ND, const SubbasinStep& s);

}  // namespace talven
