#pragma once
// The names under output/ of the files that the program writes by itself, whatever result-file
// names the user gives: the copies made at start, the files of a model run at the chosen output
// level, and the files of a calibration. A result file, monitor file or parameter file named by
// the user under one of these names would replace that file or be replaced by it.
#include <string>
#include <string_view>

namespace talven {

// What the program itself writes as output/<name> when the output level is `level` (OUTPUTTYPE;
// the zone-mean tables of the output-tables run included at level 3), as a few words for a
// message ("the state file"); empty when it writes nothing under that name.
std::string own_output_file(std::string_view name, int level);

}  // namespace talven
