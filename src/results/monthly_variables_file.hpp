#pragma once
// "output/monthly_variables.txt": one line per calendar month of the period with the mean
// temperature and the sums of precipitation, potential and actual evapotranspiration and observed
// and simulated runoff depth of every simulated subbasin. Written in the same layout by output
// levels 2 and 3; each level keeps its own count of the steps of the running month.
#include "results/subbasin_aggregation.hpp"

namespace talven {

// Adds step ND to the monthly sums (output work arrays MON...GEB_B) and writes the month's line
// when ND is the last step of a month or of the period. NSTEPS is the caller's count of the steps
// of the running month. The call with ND = 1 creates the file, the call with ND = IDAY closes it.
void write_monthly_variables(int ND, const SubbasinStep& s, int& NSTEPS);

}  // namespace talven
