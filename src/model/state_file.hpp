#pragma once
// State file statevar.dmp: the zone and snow-class states at the end of a single run, written to
// output/ and read from input/ at the start of a model run that continues from them.

namespace talven {

// Writes output/statevar.dmp from the current states, whole under its temporary name; it takes
// its place by place_state_file, the last of a run's files, so that a statevar.dmp newer than the
// step files marks a run that wrote every file of its end. Error 10 when the file cannot be
// created, 11 when a write fails (here, or at the close of place_state_file).
void save_state_variables();
// Error 10, in the words of save_state_variables, when output/statevar.dmp could not be made and
// put in place as things stand: looked at before the run that writes it.
void check_state_file();
// Puts the state file written by save_state_variables in place (nothing when none waits).
void place_state_file();
// Sets the states of every zone and snow class of the basin from input/statevar.dmp. Error 8 when
// the file cannot be opened or holds a line the reader does not take (blank lines without end, a
// line far too long); error 9 when a record
// cannot be read, names a subbasin, zone or class outside the basin or comes twice, or when the
// file ends before every record has been read.
void load_state_variables();

}  // namespace talven
