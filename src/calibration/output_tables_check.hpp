#pragma once
// What the model run of the save option "create NB,IZ output tables" needs before it starts: it
// runs as a single run, which reads the zones-for-cells file, writes grid files into folders that
// must exist, and at the full output level writes zone tables into a folder that must exist.
// Anything missing, an output level outside 0 to 3 (the run stops at its first step) and a
// zones-for-cells file that the run would refuse (read here by the same reader), would end the
// program in the middle of the run, with the calibration unsaved.

namespace talven {

// True when everything is there; otherwise writes one line that names what is missing or wrong.
bool output_tables_run_ready();

}  // namespace talven
