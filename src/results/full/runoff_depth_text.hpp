#pragma once
// "output/rundepth.txt": the observed and simulated runoff depth (mm per step) of every simulated
// subbasin at every step, as text. Written by output level 3.
#include "results/subbasin_aggregation.hpp"

namespace talven {

// Writes the line of step ND from the runoff depths of `s`. The call with ND = 1 creates the file
// with its title (project title and time stamp) and head lines; the call with ND = IDAY closes it.
void write_runoff_depth_text(int ND, const SubbasinStep& s);

}  // namespace talven
