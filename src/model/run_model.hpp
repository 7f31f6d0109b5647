#pragma once
// One model run over the simulation period: subbasin areas, initial states, the radiation table,
// the parallel time loop, the elapsed time and, in a single run with outputs, the state file.

namespace talven {

void run_model();

// The preparation steps of a run, for run_model and its tests.

// DFGEB_B: area of every subbasin; DFGEB_T: with the lower-numbered subbasins draining into it.
void compute_subbasin_areas();
// Initial zone and snow-class states from the initial-state parameters.
void set_initial_states();
// Initial states of a run: from the state file when STATE_SOURCE is 1, else from the parameters.
void initialize_run_states();

}  // namespace talven
