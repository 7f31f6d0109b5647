#include "control/team_size.hpp"

#include <omp.h>

#include <algorithm>
#include <chrono>

#include "control/model_data.hpp"
#include "control/busy_processors.hpp"
#include "control/openmp_environment.hpp"

namespace talven {

namespace {
int forced_threads = 0;
const TeamSettings* seam_settings = nullptr;
bool spare_processors = false;
int last_run_threads_count = 1;

// The last measurement of the busy processors and when it was taken.
bool measured = false;
int last_busy = 0;
std::chrono::steady_clock::time_point last_measure{};

int measured_busy_processors() {
    const auto now = std::chrono::steady_clock::now();
    if (!measured || now - last_measure >= std::chrono::seconds(BUSY_MEASURE_SECONDS)) {
        last_busy = busy_processors_now(BUSY_SAMPLE_MS);
        last_measure = std::chrono::steady_clock::now();
        measured = true;
    }
    return last_busy;
}

bool team_possible(int work_threads, const TeamSettings& s) {
    return work_threads > 1 && s.max_threads > 1 && s.processors > 1;
}

int threads_for_work(int work_threads, const TeamSettings& s) {
    int threads = std::min({work_threads, s.max_threads, s.processors});
    // A dynamic team leaves the busy processors to the programs that keep them busy, but keeps at
    // least half of the processors: where other work holds more, the processors are shared by
    // time slices, and there a team of half of them ran faster than one thread or all of them
    // (bench/README.md).
    if (s.dynamic) threads = std::min(threads, std::max(s.processors - s.busy, (s.processors + 1) / 2));
    return threads < 1 ? 1 : threads;
}
}  // namespace

TeamSettings team_settings() {
    if (seam_settings != nullptr) return *seam_settings;
    TeamSettings s;
    s.processors = program_processor_count();
    const UserThreads user = user_threads(s.processors);
    s.max_threads = user.max_threads;
    s.dynamic = user.dynamic;
    return s;
}

int team_size_for(int simulated_zones, const TeamSettings& s) {
    return threads_for_work(simulated_zones / ZONES_PER_THREAD, s);
}

int simulated_zone_count() {
    int zones = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) == 1) zones += IZONE_B(NB);
    }
    return zones;
}

int run_team_size() {
    const int zones = simulated_zone_count();
    TeamSettings s = team_settings();
    if (forced_threads <= 0 && !team_possible(zones / ZONES_PER_THREAD, s)) {
        spare_processors = false;  // one thread waits at no barrier
        return 1;
    }
    // The busy processors decide a dynamic team and, for every team, how long its threads spin.
    if (seam_settings == nullptr) s.busy = measured_busy_processors();
    const int threads = forced_threads > 0 ? forced_threads : team_size_for(zones, s);
    spare_processors = s.processors - s.busy >= threads;
    return threads;
}

int team_size_for_work(int work_threads) {
    TeamSettings s = team_settings();
    if (!team_possible(work_threads, s)) return 1;
    if (s.dynamic && seam_settings == nullptr) s.busy = measured_busy_processors();
    return threads_for_work(work_threads, s);
}

bool team_has_spare_processors() { return spare_processors; }

void set_last_run_threads(int threads) { last_run_threads_count = threads; }

int last_run_threads() { return last_run_threads_count; }

RuntimeKeepsTeam::RuntimeKeepsTeam() : runtime_dynamic_(omp_get_dynamic() != 0) { omp_set_dynamic(0); }

RuntimeKeepsTeam::~RuntimeKeepsTeam() { omp_set_dynamic(runtime_dynamic_ ? 1 : 0); }

void set_team_size_seam(int threads) { forced_threads = threads; }

void set_team_settings_seam(const TeamSettings* settings) { seam_settings = settings; }

}  // namespace talven
