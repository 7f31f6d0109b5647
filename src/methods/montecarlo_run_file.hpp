#pragma once
// The run files of Monte Carlo: one file per model run in the folder output/res with the
// simulated area-mean snow depth of every objective's subbasin at every step of the period.
#include <string>

namespace talven {

// Creates output/res when it does not exist yet; when there is no such folder afterwards (it
// cannot be created, or a file of that name is in the way) the program stops with status 1 and a
// message naming it.
void make_montecarlo_run_folder();

// "output/res/MC_var_" followed by the run number with at least five digits (leading zeros; a
// number above 99999 takes as many digits as it has) and ".txt".
std::string montecarlo_run_file_name(int run);

// The run file of run OPT_ITER, created or replaced: the line "ND" with one " SHGEB_" and the
// subbasin number (four digits) per objective, then per step ND = 1..IDAY the step (I6) and per
// objective SHGEB_STORE of its subbasin (1X,F10.1). A file that cannot be written stops the
// program with a message naming it.
void write_montecarlo_run_file();

}  // namespace talven
