#pragma once
// Monitor files of output level 3: "output/monitor.txt" with eight key values of every simulated
// subbasin per step, and "output/monitor_sbNNNN.txt" (NNNN the subbasin number in four digits)
// with 39 values of one simulated subbasin per step.
#include "results/subbasin_aggregation.hpp"

namespace talven {

// Writes step ND to the basin file, then to the file of every simulated subbasin. The call with
// ND = 1 creates the files with their head lines; the call with ND = IDAY closes them.
void write_monitor_files(int ND, const SubbasinStep& s);

}  // namespace talven
