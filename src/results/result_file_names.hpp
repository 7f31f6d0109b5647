#pragma once
// The names under output/ of the files that a model run with step outputs writes (a single run,
// or the run of the save menu that creates the per-zone output tables), for the check that
// another file of the program is not given one of them.
#include <string_view>

namespace talven {

// True when a model run with step outputs at output level `level` (OUTPUTTYPE; zone-mean tables
// included at level 3) writes a file of this plain name directly in output/.
bool is_run_result_file_name(std::string_view name, int level);

}  // namespace talven
