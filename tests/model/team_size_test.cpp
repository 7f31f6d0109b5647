#include "model/team_size.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "control/model_data.hpp"
#include "model/step_barrier.hpp"

using namespace talven;

TEST(TeamSize, OneThreadPerZoneShareWithinTheLimits) {
    struct Case {
        int zones, limit, free, threads;
    };
    const int Z = ZONES_PER_THREAD;
    const Case cases[] = {
        {0, 8, 8, 1},                      // no zone: still one thread
        {5, 8, 8, 1},                      // the example basin
        {Z - 1, 8, 8, 1},
        {2 * Z - 1, 8, 8, 1},
        {2 * Z, 8, 8, 2},
        {5 * Z + 3, 8, 8, 5},
        {4800, 8, 8, 8},                   // the limit holds
        {4800, 1, 8, 1},
        {4800, 64, 64, 4800 / Z},          // 37 threads
        {10 * Z + 1, 64, 64, 10},          // below the limit: the zones decide
        {4800, 8, 3, 3},                   // a busy machine: the free processors decide
        {4800, 8, 1, 1},
        {4800, 8, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(team_size_for(c.zones, c.limit, c.free), c.threads)
            << c.zones << " zones, limit " << c.limit << ", " << c.free << " free";
}

TEST(TeamSize, FreeProcessorsFromTheLoadOfOtherWork) {
    struct Case {
        int processors;
        double load;
        int own, free;
    };
    const Case cases[] = {
        {8, 0.0, 0, 8},     // a quiet machine
        {8, 0.4, 0, 8},     // rounded to the nearest processor
        {8, 2.6, 0, 5},
        {8, 8.0, 8, 8},     // the load is this program's previous run
        {8, 9.0, 8, 7},
        {8, 5.0, 8, 8},     // own threads that slept do not count below zero
        {8, 40.0, 0, 1},    // a machine busy far beyond its processors
        {8, 7.6, 0, 1},
        {8, -1.0, 0, 8},    // no load average available
        {1, 0.0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(free_processors_for(c.processors, c.load, c.own), c.free)
            << c.processors << " processors, load " << c.load << ", own " << c.own;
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
