#pragma once
// Per-step result files of output levels 1 and 2. The model run calls the writer of the chosen
// level once per step ND = 1..IDAY, in order, after the routing and the grid files of the step.

namespace talven {

struct SubbasinStep;

// Output level 1: aggregates the step to subbasin values and writes the subbasin series files.
void write_basic_step_output(int ND);
// Output level 2: level 1 with runoff depths, plus "output/TalReg_mm.runoffB", the meteorological
// and glacier tables and the monthly table.
void write_extended_step_output(int ND);

// Pieces that every output level shares. A step beyond the period stops the program with
// "ERROR: ND > IDAY!" before anything of it is written.
void check_step_number(int ND);
// Hands the subbasin values and hydrological-year sums of `s` to write_subbasin_series_files.
void write_series_of_step(int ND, const SubbasinStep& s);

}  // namespace talven
