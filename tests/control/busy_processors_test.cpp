// The busy processors of the machine: reading the per-processor times of the system, the busy share
// between two readings less the program's own processor time, and the affinity mask.
#include "control/busy_processors.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <vector>

using namespace talven;

namespace {

cpu_set_t mask_of(std::initializer_list<int> cpus) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (int c : cpus) CPU_SET(c, &mask);
    return mask;
}

// Two readings 10 ticks apart on each of four processors.
const std::string BEFORE =
    "cpu  1000 0 500 8000 500 0 0 0 0 0\n"
    "cpu0 100 0 50 800 50 0 0 0 0 0\n"
    "cpu1 200 10 40 700 40 5 5 0 0 0\n"
    "cpu2 300 0 0 700 0 0 0 0 0 0\n"
    "cpu3 0 0 0 1000 0 0 0 0 0 0\n"
    "intr 12345 1 2 3\n"
    "ctxt 99\n";
const std::string AFTER =
    "cpu  1030 0 500 8005 500 0 0 0 0 0\n"
    "cpu0 108 0 52 800 50 0 0 0 0 0\n"    // 10 of 10 busy
    "cpu1 203 10 40 705 42 5 5 0 0 0\n"   // 3 busy, 7 idle or waiting for input/output
    "cpu2 300 0 0 710 0 0 0 0 0 0\n"      // idle
    "cpu3 5 0 0 1005 0 0 0 0 0 0\n";      // half busy

}  // namespace

TEST(BusyProcessors, ReadsTheProcessorsOfTheMaskFromTheSystemTimes) {
    const auto times = processor_times_of(BEFORE, mask_of({0, 1, 3, 7}));
    ASSERT_EQ(times.size(), 3u);  // the sum line, processor 2 and the other lines are skipped
    EXPECT_EQ(times[0].cpu, 0);
    EXPECT_EQ(times[0].total, 1000u);
    EXPECT_EQ(times[0].busy, 150u);
    EXPECT_EQ(times[1].cpu, 1);
    EXPECT_EQ(times[1].total, 1000u);
    EXPECT_EQ(times[1].busy, 260u);  // user, nice, system, irq and softirq; not idle, iowait
    EXPECT_EQ(times[2].cpu, 3);
    EXPECT_EQ(times[2].busy, 0u);
    // A line of only four fields (an old system) and a damaged line.
    const auto old = processor_times_of("cpu0 10 0 5 85\ncpu1 x y\ncpu12 1 2 3 4 5 6 7 8\n", mask_of({0, 1, 12}));
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0].total, 100u);
    EXPECT_EQ(old[0].busy, 15u);
    EXPECT_EQ(old[1].cpu, 12);
    EXPECT_EQ(old[1].busy, 1u + 2 + 3 + 6 + 7 + 8);
}

TEST(BusyProcessors, BusyShareOfEveryProcessorLessTheProgramsOwnTime) {
    const cpu_set_t all = mask_of({0, 1, 2, 3});
    const auto before = processor_times_of(BEFORE, all);
    const auto after = processor_times_of(AFTER, all);
    // 1 + 0.3 + 0 + 0.5 busy.
    EXPECT_NEAR(busy_processors_between(before, after, 0.0), 1.8, 1e-12);
    // Of which this program used 1.2 processors (its own threads of an earlier run).
    EXPECT_NEAR(busy_processors_between(before, after, 1.2), 0.6, 1e-12);
    EXPECT_EQ(busy_processors_between(before, after, 2.5), 0.0);
    // Only the processors of the mask count.
    EXPECT_NEAR(busy_processors_between(processor_times_of(BEFORE, mask_of({1, 3})),
                                        processor_times_of(AFTER, mask_of({1, 3})), 0.0),
                0.8, 1e-12);
    // A processor without a second reading, or whose counters did not advance, counts nothing.
    EXPECT_NEAR(busy_processors_between(before, processor_times_of(AFTER, mask_of({0})), 0.0), 1.0, 1e-12);
    EXPECT_EQ(busy_processors_between(before, before, 0.0), 0.0);
    EXPECT_EQ(busy_processors_between(after, before, 0.0), 0.0);
}

// The processors of the program are those of its affinity mask, not of the machine.
TEST(BusyProcessors, AffinityMaskLimitsTheProcessors) {
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
    const int all = CPU_COUNT(&mask);
    EXPECT_EQ(affinity_processor_count(), all);
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    const cpu_set_t one = mask_of({first});
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(affinity_processor_count(), 1);
    const int busy = busy_processors_now(5);
    EXPECT_GE(busy, 0);
    EXPECT_LE(busy, 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof(mask), &mask), 0);
    EXPECT_EQ(affinity_processor_count(), all);
}
