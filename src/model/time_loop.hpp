#pragma once
// The time loop of a model run. Per step one thread loads the forcing, all threads share the
// zones, and one thread routes the subbasins and hands the step to the outputs.
#include <atomic>

#include "control/indexed_array.hpp"
#include "model/step_barrier.hpp"

namespace talven {

// The time loop of a run on one thread. RADHO (1:12, 1:24) is the run's radiation table, SHGEB_B
// (1:16) the run's subbasin snow depth and progress_threshold the run's progress threshold in
// percent (0 at the start of the run).
void simulate_time_steps(const Array2<float>& RADHO, Array1<float>& SHGEB_B, float& progress_threshold);

// The fewest zones a thread takes at a time, unless the zones are too few to give every thread of
// the team that many. Neighbouring zones share the cache lines of every zone array (16 zones to a
// line), so chunks of a few zones taken by different threads write the same lines from several
// processors; from 32 zones on a chunk has lines of its own (BM_TeamSize, 256 zones on two threads:
// about 300 to 370 ns per zone-step with chunks of 32 against 600 with chunks of 8).
inline constexpr int MIN_ZONE_CHUNK = 32;

// What the threads of a run share besides the model data: the step barrier, the next zone of the
// step's zone loop and the number of zones a thread takes at a time.
struct StepTeam {
    explicit StepTeam(int threads_of_team);
    const int threads;
    const int chunk;
    StepBarrier barrier;
    // The next zone of the zone loop of even and odd steps: the counter of the next step is set
    // back while the zones of this step still take theirs.
    std::atomic<int> next_zone[2] = {1, 1};
};

// The time loop of a run on the threads of a team: every thread of the parallel region calls it
// with its number (0 to team.threads - 1). Thread 0 loads the forcing and routes the subbasins
// (and hands each step to the outputs); all threads share the zones of every step. In a single
// run with step outputs two barriers per step: after the previous step is routed and the forcing
// loaded, and after the zones are done. In a run without step outputs, thread 0 routes step
// ND - 1 and reads the forcing of ND + 1 while the others start on the zones of ND, with one
// barrier per step (two at the first step, at month changes and around the end of a
// hydrological year).
void simulate_time_steps_in_team(const Array2<float>& RADHO, Array1<float>& SHGEB_B, float& progress_threshold,
                                 StepTeam& team, int thread);

// The stages of one step.

// The zone work of entries first..last of the flat zone list in step ND: each zone's
// meteorological values of the step (read before by read_zone_meteo_records), then, for a zone of
// a simulated subbasin, the process chain and the zone totals, whose runoff and snow depth are
// kept for the routing of the step. Entries that name no zone of the basin are passed over.
void compute_zone_steps(int first, int last, int ND, const Array2<float>& RADHO);
// Progress of step ND in run mode 0: the heading at the first call of a run (threshold 0), then at
// most one value per step, every 10 percent; the line ends after the value 100.
void print_progress(int ND, float& progress_threshold);
// Area-mean snow depth of every simulated subbasin at step ND (calibration runs), over its own
// zones or, with SC_FLAG 1, over its whole upstream catchment; kept in SHGEB_STORE(NB, ND).
// SH (NB 1:16, IZ 1:1000) holds the zone snow depths of the step.
void store_subbasin_snow_depth(int ND, Array1<float>& SHGEB_B, const Array2<float>& SH);

}  // namespace talven
