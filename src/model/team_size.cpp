#include "model/team_size.hpp"

#include <omp.h>

#include "control/model_data.hpp"

namespace talven {

namespace {
int forced_threads = 0;
}  // namespace

int team_size_for(int simulated_zones, int max_threads) {
    int threads = simulated_zones / ZONES_PER_THREAD;
    if (threads > max_threads) threads = max_threads;
    return threads < 1 ? 1 : threads;
}

int simulated_zone_count() {
    int zones = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) == 1) zones += IZONE_B(NB);
    }
    return zones;
}

}  // namespace talven

namespace talven {

int run_team_size() {
    if (forced_threads > 0) return forced_threads;
    return team_size_for(simulated_zone_count(), omp_get_max_threads());
}

void set_team_size_seam(int threads) { forced_threads = threads; }

}  // namespace talven
