#include "control/team_size.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "control/model_data.hpp"
#include "model/step_barrier.hpp"

using namespace talven;

namespace {

// A basin of `zones` zones in one simulated subbasin (a second, not simulated subbasin of 1000
// zones must not count).
void set_zones(int zones) {
    allocate_model_arrays();
    NB_COUNT = 2;
    IZONE_B(1) = zones;
    BASIN_SIM(1) = 1;
    IZONE_B(2) = 1000;
    BASIN_SIM(2) = 0;
}

}  // namespace

// The team rule, run by run_team_size() with the settings and the busy processors fed through
// the seam: OMP_NUM_THREADS set (max_threads, not dynamic) is the team, capped only by the work
// and the affinity mask; a dynamic team (neither variable set: max_threads is then the processor
// count, or OMP_DYNAMIC=true) also leaves out the processors that other programs keep busy, but
// keeps at least half of the processors of the mask.
TEST(TeamSize, TeamFollowsTheOpenMPSettingsTheMaskTheWorkAndTheBusyProcessors) {
    struct Case {
        const char* what;
        int zones;
        TeamSettings settings;  // max_threads, dynamic, processors, busy
        int threads;
        bool spare;
    };
    const int Z = ZONES_PER_THREAD;
    const Case cases[] = {
        // OMP_NUM_THREADS set: no load measure cuts it.
        {"OMP_NUM_THREADS=8, four processors busy", 4800, {8, false, 8, 4}, 8, false},
        {"OMP_NUM_THREADS=8, every processor busy", 4800, {8, false, 8, 8}, 8, false},
        {"OMP_NUM_THREADS=8, quiet", 4800, {8, false, 8, 0}, 8, true},
        {"OMP_NUM_THREADS=3, quiet", 4800, {3, false, 8, 0}, 3, true},
        {"OMP_NUM_THREADS=1", 4800, {1, false, 8, 0}, 1, false},
        {"OMP_NUM_THREADS=16 on a mask of 4", 4800, {16, false, 4, 0}, 4, true},
        {"OMP_NUM_THREADS=8, work for 2", 2 * Z + 5, {8, false, 8, 0}, 2, true},
        {"OMP_NUM_THREADS=8, work for 1", 2 * Z - 1, {8, false, 8, 0}, 1, false},
        {"OMP_NUM_THREADS=8, the example's 5 zones", 5, {8, false, 8, 0}, 1, false},
        // OMP_NUM_THREADS with OMP_DYNAMIC=true: the busy processors may cut it.
        {"OMP_NUM_THREADS=8 OMP_DYNAMIC=true, four busy", 4800, {8, true, 8, 4}, 4, true},
        {"OMP_NUM_THREADS=8 OMP_DYNAMIC=true, two busy", 4800, {8, true, 8, 2}, 6, true},
        {"OMP_NUM_THREADS=8 OMP_DYNAMIC=true, every processor busy", 4800, {8, true, 8, 8}, 4, false},
        {"OMP_NUM_THREADS=2 OMP_DYNAMIC=true, four busy", 4800, {2, true, 8, 4}, 2, true},
        // Neither set: the processors of the mask less the busy ones, capped by the work.
        {"default, quiet", 4800, {8, true, 8, 0}, 8, true},
        {"default, three busy", 4800, {8, true, 8, 3}, 5, true},
        {"default, five busy", 4800, {8, true, 8, 5}, 4, false},  // half of the processors at least
        {"default, seven busy", 4800, {8, true, 8, 7}, 4, false},
        {"default, every processor busy", 4800, {8, true, 8, 8}, 4, false},
        {"default, mask of 7, every processor busy", 4800, {7, true, 7, 7}, 4, false},
        {"default, two processors, both busy", 4800, {2, true, 2, 2}, 1, false},
        {"default, mask of 4 of 8 processors, one busy", 4800, {4, true, 4, 1}, 3, true},
        {"default, work for 5", 5 * Z + 3, {8, true, 8, 1}, 5, true},
        {"default, work for 3, five busy", 3 * Z, {8, true, 8, 5}, 3, true},
        {"default, work for 1", Z, {8, true, 8, 0}, 1, false},
        {"default, the example's 5 zones", 5, {8, true, 8, 0}, 1, false},
        {"default, no zone", 0, {8, true, 8, 0}, 1, false},
        {"default, one processor", 4800, {1, true, 1, 0}, 1, false},
        {"default, 64 processors, work for 37", 37 * Z + 5, {64, true, 64, 0}, 37, true},
        // OMP_DYNAMIC=false without OMP_NUM_THREADS: the processor count, the load not counted.
        {"OMP_DYNAMIC=false, six busy", 4800, {8, false, 8, 6}, 8, false},
    };
    for (const Case& c : cases) {
        set_zones(c.zones);
        set_team_settings_seam(&c.settings);
        EXPECT_EQ(run_team_size(), c.threads) << c.what;
        if (c.threads > 1) {
            EXPECT_EQ(team_has_spare_processors(), c.spare) << c.what;
        }
        EXPECT_EQ(team_size_for(c.zones, c.settings), c.threads) << c.what;
    }
    set_team_settings_seam(nullptr);
}

// A forced team (the test seam) runs whatever the zones; it has spare processors when the free
// ones suffice.
TEST(TeamSize, ForcedTeamIgnoresTheRule) {
    set_zones(5);
    const TeamSettings four_busy{8, true, 8, 4};
    set_team_settings_seam(&four_busy);
    set_team_size_seam(4);
    EXPECT_EQ(run_team_size(), 4);
    EXPECT_TRUE(team_has_spare_processors());
    set_team_size_seam(6);
    EXPECT_EQ(run_team_size(), 6);
    EXPECT_FALSE(team_has_spare_processors());
    set_team_size_seam(0);
    EXPECT_EQ(run_team_size(), 1);
    set_team_settings_seam(nullptr);
}

TEST(TeamSize, CountsOnlyTheZonesOfSimulatedSubbasins) {
    allocate_model_arrays();
    NB_COUNT = 3;
    IZONE_B(1) = 40;
    IZONE_B(2) = 7;
    IZONE_B(3) = 100;
    BASIN_SIM(1) = 1;
    BASIN_SIM(2) = 0;
    BASIN_SIM(3) = 1;
    BASIN_SIM(4) = 1;  // beyond the basin's subbasins
    EXPECT_EQ(simulated_zone_count(), 140);
    allocate_model_arrays();
}

// Threads pass many barriers in a row; between two barriers each thread adds to its own slot, and
// after a barrier every thread sees the sums of all threads of the phase before. Waits that sleep
// at once, after a short spin and after a long spin.
TEST(StepBarrier, EveryThreadSeesTheWorkOfThePhaseBefore) {
    constexpr int THREADS = 4;
    constexpr int PHASES = 2000;
    for (const long spins : {0L, 50L, 1000000L}) {
        StepBarrier barrier(THREADS, spins);
        std::vector<std::atomic<long>> counts(THREADS);
        for (auto& c : counts) c.store(0);
        std::atomic<int> wrong{0};
        std::vector<std::thread> team;
        for (int t = 0; t < THREADS; ++t) {
            team.emplace_back([&, t] {
                for (int phase = 1; phase <= PHASES; ++phase) {
                    counts[t].store(counts[t].load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
                    barrier.arrive_and_wait();
                    for (int u = 0; u < THREADS; ++u)
                        if (counts[u].load(std::memory_order_relaxed) < phase) wrong.fetch_add(1);
                    barrier.arrive_and_wait();
                }
            });
        }
        for (auto& th : team) th.join();
        EXPECT_EQ(wrong.load(), 0) << spins << " spins";
        for (auto& c : counts) EXPECT_EQ(c.load(), PHASES) << spins << " spins";
    }
}
