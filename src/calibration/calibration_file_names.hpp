#pragma once
// The files in output/ that a calibration writes besides its monitor file: a monitor file given
// one of their names would be replaced by them (or would replace them) without a word.
#include <string>
#include <string_view>

namespace talven {

// What else a calibration writes as output/<name> (the Pareto listing, the SCE report, the
// folder of the Monte Carlo run files, a result file that the save menu's output-table run
// writes at the output level OUTPUTTYPE), as a few words for a message; empty when nothing.
std::string other_calibration_file(std::string_view name);

}  // namespace talven
