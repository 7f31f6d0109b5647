#pragma once
// The run set-up: checks of the input folder and files, the run settings, the parameters and
// topology, and the console dialogue (subbasins, period, run mode, state and temperature sources).

namespace talven {

// Called once by the main program with RUN_MODE and ERROR_NUMBER at 0. Returns with BASIN_SIM,
// QSIM_FLAG, the simulation period, RUN_MODE, STATE_SOURCE and TMMON_SOURCE set, or stops.
void set_up_run();

// The subbasin menu: sets BASIN_SIM and, when only some subbasins are chosen, QSIM_FLAG. A choice
// confirmed without any subbasin of the basin is refused and the menu shown again.
void choose_subbasins();

// Shows the simulation period and lets the user enter a new one.
void ask_simulation_period();

// The three closing menus: run mode (an unlisted answer 3 gives RUN_MODE 2 and skips the other
// two), source of the initial states and source of the monthly mean temperatures. The first two
// are asked once (an invalid answer keeps a single run, or the states of the parameter file); the
// last is asked until the answer is 1 or 2.
void choose_run_mode_and_sources();

}  // namespace talven
