#pragma once
// The number of threads of a model run: no more than the zones of the run keep busy.

namespace talven {

// Zones one thread needs per step before a further thread pays for its synchronisation at the
// step barriers (measured with the model-run benchmarks; see bench/README.md).
inline constexpr int ZONES_PER_THREAD = 32;

// Threads of a run with `simulated_zones` zones in simulated subbasins when at most `max_threads`
// may run (OMP_NUM_THREADS or the processor count): at least 1, at most max_threads, and no more
// than one per ZONES_PER_THREAD zones.
int team_size_for(int simulated_zones, int max_threads);

// The zones of the simulated subbasins of the run.
int simulated_zone_count();

// The threads of the next runs: team_size_for(simulated_zone_count(), omp_get_max_threads()), or
// the count set through the test seam below.
int run_team_size();
// TEST SEAM: the following runs use `threads` threads whatever their zones (0 returns to the rule).
void set_team_size_seam(int threads);

}  // namespace talven
