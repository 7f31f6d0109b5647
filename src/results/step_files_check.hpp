#pragma once
// Before a model run empties its step files, every one of them is opened, so that a run that
// cannot write one of them stops before it has emptied any (the earlier run's step files stay
// whole, whatever the reason: a link or folder in a file's place, too many open files).

namespace talven {

// The step files of the output level in use (OUTPUTTYPE 1 to 3): the fixed names and the monitor
// file of every simulated subbasin are opened together and emptied once all are open (the writers
// of step 1 take them, see open_step_files); the files written after the last step (the long-term
// means and, with OUTCONTROL 1 or more, the zone-mean tables) are opened only when they are
// written. A file that cannot be opened stops the program with status 1, naming it and the reason,
// in the words of a failed write of a result file.
void open_step_files_of_run();

}  // namespace talven
