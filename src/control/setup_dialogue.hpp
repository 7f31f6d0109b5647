#pragma once
// The run set-up: checks of the input folder and files, the run settings, the parameters and
// topology, and the console dialogue (subbasins, period, run mode, state and temperature sources).

namespace talven {

void set_up_run();

}  // namespace talven
