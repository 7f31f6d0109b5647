#pragma once
// The number of threads of a model run: no more than the zones of the run keep busy, and no more
// than the processors that other work leaves free.

namespace talven {

// Zones one thread needs per step before a further thread pays for its synchronisation at the
// step barriers (measured with bench/team_size_bench.cpp; see bench/README.md).
inline constexpr int ZONES_PER_THREAD = 128;

// Threads of a run with `simulated_zones` zones in simulated subbasins when at most `max_threads`
// may run (OMP_NUM_THREADS or the processor count) and `free_processors` processors are not busy
// with other work: at least 1, at most max_threads and free_processors, and no more than one per
// ZONES_PER_THREAD zones.
int team_size_for(int simulated_zones, int max_threads, int free_processors);

// Processors not busy with other work: the processor count less the one-minute load average,
// of which the threads of this program's previous run (`own_threads`) are not counted as other
// work; rounded to the nearest whole number, at least 1.
int free_processors_for(int processors, double load_average, int own_threads);

// The zones of the simulated subbasins of the run.
int simulated_zone_count();

// The threads of the next run, from the zones of its simulated subbasins, omp_get_max_threads()
// and the load of the machine; or the count set through the test seam below.
int run_team_size();
// Whether every thread of the team of the last run_team_size() call had a processor that other work
// left free (forced teams included).
bool team_has_spare_processors();
// Called at the end of every run with its number of threads (for the load of the next run).
void team_run_ended(int threads);
// TEST SEAM: the following runs use `threads` threads whatever their zones (0 returns to the rule).
void set_team_size_seam(int threads);

}  // namespace talven
