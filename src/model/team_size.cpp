#include "model/team_size.hpp"

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "control/model_data.hpp"
#include "model/busy_processors.hpp"

namespace talven {

namespace {
int forced_threads = 0;
const TeamSettings* seam_settings = nullptr;
bool spare_processors = false;

// The last measurement of the busy processors and when it was taken.
bool measured = false;
int last_busy = 0;
std::chrono::steady_clock::time_point last_measure{};

// OMP_DYNAMIC as the user set it, read once before the program changes the runtime's setting.
bool dynamic_setting() {
    static const bool dynamic = [] {
        if (std::getenv("OMP_DYNAMIC") != nullptr) return omp_get_dynamic() != 0;
        const char* threads = std::getenv("OMP_NUM_THREADS");
        return threads == nullptr || *threads == '\0';
    }();
    return dynamic;
}

int measured_busy_processors() {
    const auto now = std::chrono::steady_clock::now();
    if (!measured || now - last_measure >= std::chrono::seconds(BUSY_MEASURE_SECONDS)) {
        last_busy = busy_processors_now(BUSY_SAMPLE_MS);
        last_measure = std::chrono::steady_clock::now();
        measured = true;
    }
    return last_busy;
}
}  // namespace

int team_size_for(int simulated_zones, const TeamSettings& s) {
    int threads = std::min({simulated_zones / ZONES_PER_THREAD, s.max_threads, s.processors});
    // A dynamic team leaves the busy processors to the programs that keep them busy, but keeps at
    // least half of the processors: where other work holds more, the processors are shared by
    // time slices, and there a team of half of them ran faster than one thread or all of them
    // (bench/README.md).
    if (s.dynamic) threads = std::min(threads, std::max(s.processors - s.busy, (s.processors + 1) / 2));
    return threads < 1 ? 1 : threads;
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
    TeamSettings s;
    if (seam_settings != nullptr) {
        s = *seam_settings;
    } else {
        s.max_threads = omp_get_max_threads();
        s.dynamic = dynamic_setting();
        s.processors = affinity_processor_count();
    }
    const bool team_possible = zones / ZONES_PER_THREAD > 1 && s.max_threads > 1 && s.processors > 1;
    if (forced_threads <= 0 && !team_possible) {
        spare_processors = false;  // one thread waits at no barrier
        return 1;
    }
    // The busy processors decide a dynamic team and, for every team, how long its threads spin.
    if (seam_settings == nullptr) s.busy = measured_busy_processors();
    const int threads = forced_threads > 0 ? forced_threads : team_size_for(zones, s);
    spare_processors = s.processors - s.busy >= threads;
    return threads;
}

bool team_has_spare_processors() { return spare_processors; }

void set_team_size_seam(int threads) { forced_threads = threads; }

void set_team_settings_seam(const TeamSettings* settings) { seam_settings = settings; }

}  // namespace talven
