// The busy processors of the machine: reading the per-processor times of the system, the busy share
// between two readings less the program's own processor time, and the processors the program may
// run on: its affinity mask, or under bound threads the processors of the runtime's places.
#include "control/busy_processors.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "control/scoped_processors.hpp"
#include "model/scoped_environment.hpp"
#include "model/stop_console.hpp"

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

// The processors of the program are those of its affinity mask, not of the machine, and follow a
// change of the mask while the program runs (threads not bound to places by the runtime).
TEST(BusyProcessors, AffinityMaskLimitsTheProcessors) {
    if (omp_get_num_places() > 0) GTEST_SKIP() << "the OpenMP runtime binds the threads of this test program";
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
    const int all = CPU_COUNT(&mask);
    EXPECT_EQ(program_processor_count(), all);
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    const cpu_set_t one = mask_of({first});
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(program_processor_count(), 1);
    const int busy = busy_processors_now(5);
    EXPECT_GE(busy, 0);
    EXPECT_LE(busy, 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof(mask), &mask), 0);
    EXPECT_EQ(program_processor_count(), all);
}

namespace {

std::string processor_list(const cpu_set_t& set) {
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) list += " " + std::to_string(cpu);
    return list;
}

}  // namespace

// In a child started with the OpenMP variables and an affinity mask (of every processor of this
// program or of the first two, as under `taskset -c`): the runtime binds the child's first thread
// to one place before the child runs, and the processors of the program are still those of its
// mask. A place list that names processors (here the first two) gives those.
TEST(BusyProcessorsDeathTest, BoundThreadsLeaveTheProcessorsOfTheMask) {
    cpu_set_t all;
    ASSERT_TRUE(program_processors(all));
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "the program may run on one processor only";
    const cpu_set_t two = test::first_processors(all, 2);
    // The place list "{a},{b}" of these two processors.
    std::string listed_places = "{" + processor_list(two).substr(1) + "}";
    listed_places.replace(listed_places.find(' '), 1, "},{");
    struct Case {
        std::optional<std::string> proc_bind;
        std::optional<std::string> places;
        bool mask_of_two;
        bool expect_two;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, false},
        {"true", std::nullopt, false, false},
        {"spread", std::nullopt, false, false},
        {"close", std::nullopt, false, false},
        {std::nullopt, "cores", false, false},
        {std::nullopt, "threads", false, false},
        {"false", "cores", false, false},
        {std::nullopt, std::nullopt, true, true},
        {"true", std::nullopt, true, true},
        {std::nullopt, "cores", true, true},
        {"spread", "threads", true, true},
        {"true", listed_places, false, true},
    };
    test::ThreadsafeDeathTests style;
    for (const Case& c : cases) {
        const test::ScopedEnvironment env({{"OMP_PROC_BIND", c.proc_bind}, {"OMP_PLACES", c.places}});
        const test::ScopedProcessors mask(c.mask_of_two ? two : all);
        const std::string what = "OMP_PROC_BIND=" + c.proc_bind.value_or("(unset)") +
                                 " OMP_PLACES=" + c.places.value_or("(unset)") +
                                 (c.mask_of_two ? ", mask of two" : ", whole mask");
        ASSERT_TRUE(mask.set()) << what;
        const cpu_set_t& expected = c.expect_two ? two : all;
        EXPECT_EXIT(
            {
                cpu_set_t processors;
                if (!program_processors(processors)) std::exit(2);
                std::fprintf(stderr, "processors %d:%s\n", program_processor_count(),
                             processor_list(processors).c_str());
                std::exit(0);
            },
            ::testing::ExitedWithCode(0),
            "processors " + std::to_string(CPU_COUNT(&expected)) + ":" + processor_list(expected) + "\n")
            << what;
    }
}

// The busy sample covers every processor of the program, not only the one its bound first thread
// runs on: threads of this test program keep three processors other than the first busy, and a
// child with OMP_PROC_BIND=true counts at least two of them busy (processor times come in ticks
// of about 10 ms; other work of the machine only adds to the count).
TEST(BusyProcessorsDeathTest, BusySampleUnderBoundThreadsCoversEveryProcessor) {
    cpu_set_t all;
    ASSERT_TRUE(program_processors(all));
    if (CPU_COUNT(&all) < 4) GTEST_SKIP() << "the program may run on fewer than 4 processors";
    std::vector<int> others;
    for (int cpu = 0; cpu < CPU_SETSIZE && others.size() < 4; ++cpu)
        if (CPU_ISSET(cpu, &all)) others.push_back(cpu);
    others.erase(others.begin());  // the first processor, where the child's first thread is bound
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (const int cpu : others) {
        spinners.emplace_back([&stop, cpu] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    }
    {
        test::ThreadsafeDeathTests style;
        const test::ScopedEnvironment env({{"OMP_PROC_BIND", "true"}, {"OMP_PLACES", std::nullopt}});
        const test::ScopedProcessors mask(all);
        EXPECT_TRUE(mask.set());
        EXPECT_EXIT(
            {
                const int busy = busy_processors_now(200);
                std::fprintf(stderr, "at least two busy: %s (%d)\n", busy >= 2 ? "yes" : "no", busy);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "at least two busy: yes");
    }
    stop = true;
    for (std::thread& t : spinners) t.join();
}
