#include "model/team_size.hpp"

#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "control/model_data.hpp"

namespace talven {

namespace {
int forced_threads = 0;
// Threads of this program's last run and when it ended: they count in the load average for about
// a minute afterwards.
int last_team = 0;
std::chrono::steady_clock::time_point last_end{};
bool spare_processors = false;
}  // namespace

int team_size_for(int simulated_zones, int max_threads, int free_processors) {
    int threads = simulated_zones / ZONES_PER_THREAD;
    if (threads > max_threads) threads = max_threads;
    if (threads > free_processors) threads = free_processors;
    return threads < 1 ? 1 : threads;
}

int free_processors_for(int processors, double load_average, int own_threads) {
    if (!(load_average >= 0.0)) load_average = 0.0;  // no load average available
    double other = load_average - static_cast<double>(own_threads);
    if (other < 0.0) other = 0.0;
    const double free = static_cast<double>(processors) - other;
    return free < 1.5 ? 1 : static_cast<int>(std::lround(free));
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
    const int max_threads = omp_get_max_threads();
    if (forced_threads <= 0 && (zones / ZONES_PER_THREAD <= 1 || max_threads <= 1)) {
        spare_processors = false;  // one thread waits at no barrier
        return 1;
    }
    double load = -1.0;
    if (getloadavg(&load, 1) != 1) load = -1.0;
    const auto now = std::chrono::steady_clock::now();
    const int own = (last_team > 0 && now - last_end < std::chrono::seconds(60)) ? last_team : 0;
    const int free = free_processors_for(omp_get_num_procs(), load, own);
    const int threads = forced_threads > 0 ? forced_threads : team_size_for(zones, max_threads, free);
    spare_processors = free >= threads;
    return threads;
}

bool team_has_spare_processors() { return spare_processors; }

void team_run_ended(int threads) {
    last_team = threads;
    last_end = std::chrono::steady_clock::now();
}

void set_team_size_seam(int threads) { forced_threads = threads; }

}  // namespace talven
