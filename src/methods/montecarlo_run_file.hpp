#pragma once
// The run files of Monte Carlo: one file per model run in the folder output/res with the
// simulated area-mean snow depth of every objective's subbasin at every step of the period.
#include <string>

namespace talven {

// "output/res", the folder of the run files; the program does not create it.
std::string montecarlo_run_folder();
// What keeps the run files from being made in output/res, looked at as they are made (its way
// walked beneath output/, a link followed while it stays inside), as a clause after the folder's
// name: "is missing"; "cannot be used: output/res is no folder"; "cannot be used: " and the words
// that name a link on its way that leads out of output/, or the loop of links on it, with its
// target. Empty when the folder can take the run files.
std::string montecarlo_run_folder_fault();

// "output/res/MC_var_" followed by the run number with at least five digits (leading zeros; a
// number above 99999 takes as many digits as it has) and ".txt".
std::string montecarlo_run_file_name(int run);

// The run file of run OPT_ITER, created or replaced: the line "ND" with one " SHGEB_" and the
// subbasin number (four digits) per objective, then per step ND = 1..IDAY the step (I6) and per
// objective SHGEB_STORE of its subbasin (1X,F10.1). A run not made (its candidate was not run)
// has a file of the same lines with every value NaN, so that no file under its number holds the
// snow of another run. A file that cannot be written stops the program with a message naming it.
void write_montecarlo_run_file(bool run_made);

}  // namespace talven
