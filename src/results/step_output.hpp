#pragma once
// Per-step result files of output levels 1 and 2. The model run calls the writer of the chosen
// level once per step ND = 1..IDAY, in order, after the routing and the grid files of the step.

namespace talven {

// Output level 1: aggregates the step to subbasin values and writes the subbasin series files.
void write_basic_step_output(int ND);
// Output level 2: level 1 with runoff depths, plus "output/TalReg_mm.runoffB", the meteorological
// and glacier tables and the monthly table.
void write_extended_step_output(int ND);

}  // namespace talven
