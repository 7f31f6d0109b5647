#pragma once
// Before a model run empties its step files, every one of them is checked to be writable, so that
// a run that cannot write one of them stops before it has emptied any (the earlier run's step
// files stay whole).

namespace talven {

// Checks the step files of the output level in use (OUTPUTTYPE 1 to 3): the fixed names, the
// monitor file of every simulated subbasin and, with OUTCONTROL 1 or more, the zone-mean tables.
// A file that cannot be written stops the program with status 1, naming it, in the words of a
// failed write of a result file.
void check_step_files_writable();

}  // namespace talven
