#pragma once
// The time loop of a model run: every thread of the run's parallel region executes
// simulate_time_steps. Per step one thread loads the forcing, all threads share the zones, and one
// thread routes the subbasins and hands the step to the outputs; barriers separate the three.
#include "control/indexed_array.hpp"

namespace talven {

// Body of the parallel region of run_model. RADHO (1:12, 1:24) is the run's radiation table,
// SHGEB_B (1:16) the run's subbasin snow depth and progress_threshold the run's progress
// threshold in percent (0 at the start of the run); all three are shared by the threads.
// Also runs correctly on one thread outside a parallel region.
void simulate_time_steps(const Array2<float>& RADHO, Array1<float>& SHGEB_B, float& progress_threshold);

// The stages of one step, for the loop and its tests.

// Zone work of step ND for entry k of the flat zone list: resets the zone's routing inflows and,
// for a simulated subbasin, runs the process chain and the zone totals. Entries that name no
// zone of the basin are passed over.
void simulate_zone(int k, int ND, const Array2<float>& RADHO);
// Progress of step ND in run mode 0: the heading at the first call of a run (threshold 0), then at
// most one value per step, every 10 percent; the line ends after the value 100.
void print_progress(int ND, float& progress_threshold);
// Area-mean snow depth of every simulated subbasin at step ND (calibration runs), over its own
// zones or, with SC_FLAG 1, over its whole upstream catchment; kept in SHGEB_STORE(NB, ND).
void store_subbasin_snow_depth(int ND, Array1<float>& SHGEB_B);

}  // namespace talven
