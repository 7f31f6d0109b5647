#include "model/team_size.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "control/model_data.hpp"
#include "model/step_barrier.hpp"

using namespace talven;

TEST(TeamSize, OneThreadPerZoneShareWithinTheLimit) {
    struct Case {
        int zones, limit, threads;
    };
    const Case cases[] = {
        {0, 8, 1},                                            // no zone: still one thread
        {5, 8, 1},                                            // the example basin
        {ZONES_PER_THREAD - 1, 8, 1},
        {ZONES_PER_THREAD, 8, 1},
        {2 * ZONES_PER_THREAD - 1, 8, 1},
        {2 * ZONES_PER_THREAD, 8, 2},
        {5 * ZONES_PER_THREAD + 3, 8, 5},
        {4800, 8, 8},                                         // the limit holds
        {4800, 1, 1},
        {4800, 64, 64},
        {1000, 64, 1000 / ZONES_PER_THREAD},                  // below the limit: the zones decide
    };
    for (const Case& c : cases)
        EXPECT_EQ(team_size_for(c.zones, c.limit), c.threads) << c.zones << " zones, limit " << c.limit;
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
