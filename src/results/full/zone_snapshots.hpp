#pragma once
// Zone snapshot tables of output level 3: the values of 30 zone quantities of every zone of every
// simulated subbasin at one step, in "output_YYYYMMMMDDDDHHHHMMMM.txt" (every date field in four
// digits). OUTCONTROL = 1: a table at every step, in "pln/output/"; OUTCONTROL >= 2: tables at
// step max(SPINUP, 1) and at the last step, in "output/"; OUTCONTROL <= 0: none.
#include <string>

namespace talven {

// Writes the table of step ND when OUTCONTROL asks for one. Before the first table of a run the
// folder is checked; a missing folder stops the program with a message that names it.
void write_zone_snapshot(int ND);

// At output level 3: two steps with a table whose dates give one name stop the run before the first
// table (dated_step_files.hpp).
void check_zone_table_names();

// Name of the snapshot table of step ND ("output_" and the five date fields, ".txt").
std::string zone_snapshot_name(int ND);

}  // namespace talven
