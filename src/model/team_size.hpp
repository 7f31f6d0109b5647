#pragma once
// The number of threads of a model run, by the OpenMP conventions: no more than the zones of the
// run keep busy and than the processors the program may run on; OMP_NUM_THREADS, when the user
// sets it, is the team; without it (or with OMP_DYNAMIC=true) the team leaves out the processors
// that other programs keep busy when the run starts.

namespace talven {

// Zones one thread needs per step before a further thread pays for its synchronisation at the
// step barriers (measured with bench/team_size_bench.cpp; see bench/README.md).
inline constexpr int ZONES_PER_THREAD = 128;

// What the user and the machine say about the team of a run.
struct TeamSettings {
    int max_threads = 1;    // omp_get_max_threads(): OMP_NUM_THREADS, or the processor count
    bool dynamic = true;    // the team may shrink on a busy machine: OMP_DYNAMIC=true, or neither
                            // OMP_NUM_THREADS nor OMP_DYNAMIC set
    int processors = 1;     // processors in the affinity mask of the program
    int busy = 0;           // processors of the mask that other programs keep busy now
};

// Threads of a run with `simulated_zones` zones in simulated subbasins: one per ZONES_PER_THREAD
// zones, at most max_threads and the processors of the mask, and when the team is dynamic at most
// the processors that are not busy, but never for that reason fewer than half of the processors
// of the mask (rounded up); at least 1.
int team_size_for(int simulated_zones, const TeamSettings& settings);

// The zones of the simulated subbasins of the run.
int simulated_zone_count();

// The threads of the next run, from the zones of its simulated subbasins and the settings of the
// user and the machine (the busy processors are measured at most every BUSY_MEASURE_SECONDS, so
// that the model runs of a calibration do not each pay for the sample); or the count set through
// the team seam below. A basin too small for a team measures nothing.
int run_team_size();
inline constexpr int BUSY_MEASURE_SECONDS = 30;
inline constexpr int BUSY_SAMPLE_MS = 50;

// Whether every thread of the team of the last run_team_size() call had a processor that other
// work left free (forced teams included).
bool team_has_spare_processors();

// TEST SEAM: the following runs use `threads` threads whatever their zones (0 returns to the rule).
void set_team_size_seam(int threads);
// TEST SEAM: the following runs take these settings instead of the environment's and the
// machine's (nullptr returns to them). The pointer must stay valid while it is set.
void set_team_settings_seam(const TeamSettings* settings);

}  // namespace talven
