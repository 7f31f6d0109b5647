#pragma once
// The number of threads of every parallel region of the program (the model run, the parameter
// rows at start-up), by the OpenMP conventions: no more than the work keeps busy, than the
// processors the program may run on and than OMP_THREAD_LIMIT; OMP_NUM_THREADS, when the user
// sets it to a value the runtime accepts, is the team; without it (or with OMP_DYNAMIC=true) the
// team leaves out the processors that other programs keep busy when the work starts.

namespace talven {

// Zones one thread needs per step before a further thread pays for its synchronisation at the
// step barriers (measured with bench/team_size_bench.cpp on a quiet machine, where teams pay from
// 16 zones per thread; twice that leaves room for a busier machine; see bench/README.md).
inline constexpr int ZONES_PER_THREAD = 32;

// What the user and the machine say about the team of a run.
struct TeamSettings {
    int max_threads = 1;    // omp_get_max_threads(): OMP_NUM_THREADS, or the processor count;
                            // at most OMP_THREAD_LIMIT
    bool dynamic = true;    // the team may shrink on a busy machine: OMP_DYNAMIC=true, or neither
                            // OMP_DYNAMIC nor an accepted OMP_NUM_THREADS set
    int processors = 1;     // processors the program may run on (program_processors(): not
                            // only the place the runtime binds its first thread to)
    int busy = 0;           // of these processors, those that other programs keep busy now
};

// Threads of a run with `simulated_zones` zones in simulated subbasins: one per ZONES_PER_THREAD
// zones, at most max_threads and the processors, and when the team is dynamic at most the
// processors that are not busy, but never for that reason fewer than half of the processors
// (rounded up); at least 1.
int team_size_for(int simulated_zones, const TeamSettings& settings);

// The settings of the environment and the machine (see openmp_environment.hpp; the busy
// processors not yet measured), or those set through the settings seam below.
TeamSettings team_settings();

// Threads of a parallel region whose work keeps at most `work_threads` threads busy, by the rule
// of team_size_for with the settings of team_settings() (the busy processors measured as for a
// run, when the team is dynamic and could have more than one thread).
int team_size_for_work(int work_threads);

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

// The threads that the runtime gave the last model run: the team of run_team_size(), or fewer
// where the runtime granted fewer (1 for a run on one thread).
void set_last_run_threads(int threads);
int last_run_threads();

// Within its lifetime a parallel region gets the team it asks for without the runtime cutting it
// by its own measure of the load: the team size already allows for a busy machine where the user
// lets the team shrink. The runtime's setting is restored at the end.
class RuntimeKeepsTeam {
public:
    RuntimeKeepsTeam();
    ~RuntimeKeepsTeam();
    RuntimeKeepsTeam(const RuntimeKeepsTeam&) = delete;
    RuntimeKeepsTeam& operator=(const RuntimeKeepsTeam&) = delete;

private:
    bool runtime_dynamic_;
};

// TEST SEAM: the following runs use `threads` threads whatever their zones (0 returns to the rule).
void set_team_size_seam(int threads);
// TEST SEAM: the following runs take these settings instead of the environment's and the
// machine's (nullptr returns to them). The pointer must stay valid while it is set.
void set_team_settings_seam(const TeamSettings* settings);

}  // namespace talven
