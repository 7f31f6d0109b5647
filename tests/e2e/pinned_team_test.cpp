// A run whose OpenMP runtime binds its threads to places (OMP_PROC_BIND, OMP_PLACES, as the job
// scripts of clusters set them) computes on the team that OMP_NUM_THREADS asks for, within the
// processors the program may run on, with the result files of a run on one thread. The runtime
// itself shows the team (OMP_DISPLAY_AFFINITY): a line for every thread of a parallel region of
// more than one thread, here with the team size and the thread number.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

// The generator of the benchmarks' synthetic basin, here in a smaller shape.
#include "../../bench/model_run_basin.hpp"
#include "control/busy_processors.hpp"
#include "control/scoped_processors.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/run_program.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

// The generated basin of the model-run benchmarks in a smaller shape: 4 subbasins of 40 zones,
// 160 zones, work for a team of 5 by the team rule; two weeks of hourly steps, output level 3
// with the zone tables.
fs::path team_basin(const std::string& name) {
    const fs::path dir = scratch_folder("pinned-team-" + name);
    bench::write_synthetic_basin(dir, bench::StepLength::Hourly, bench::ForcingForm::Binary, bench::BasinShape{4, 40});
    bench::SyntheticPeriod period = bench::period_of(bench::StepLength::Hourly);
    period.end = test::date_of(2001, 1, 14, 23, 0);
    bench::write_defaults(dir, period, 3, 2);
    return dir;
}

// How often each line "team N thread K" with N > 1 stands in the standard error of a run.
std::map<std::string, int> team_lines(const std::string& err) {
    std::map<std::string, int> lines;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        int team = 0, thread = 0;
        char rest = 0;
        if (std::sscanf(line.c_str(), "team %d thread %d%c", &team, &thread, &rest) == 2 && team > 1) ++lines[line];
    }
    return lines;
}

std::map<std::string, int> lines_of_team(int team) {
    std::map<std::string, int> lines;
    for (int k = 0; k < team; ++k) lines["team " + std::to_string(team) + " thread " + std::to_string(k)] = 1;
    return lines;
}

// OMP_PROC_BIND=true and OMP_PLACES=cores with OMP_NUM_THREADS=4: a team of 4, not the one thread
// that the mask of the runtime's bound first thread would leave; under a mask of two processors
// (as under `taskset -c` with two of them) a team of 2, the pinning notwithstanding.
TEST(PinnedTeam, BoundThreadsKeepTheTeamAndTheBitsOfOneThread) {
    cpu_set_t all;
    ASSERT_TRUE(program_processors(all));
    if (CPU_COUNT(&all) < 4) GTEST_SKIP() << "the program may run on fewer than 4 processors";

    const fs::path one = team_basin("one-thread");
    {
        const test::ScopedProcessors whole(all);
        ASSERT_TRUE(whole.set());
        const ProgramRun r = run_program(one, SINGLE_RUN, "OMP_NUM_THREADS=1");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    ASSERT_GE(output_files(one).size(), 40u);

    struct Case {
        const char* what;
        const char* variables;
        int processors;  // of the program's processors, the first ones; 0 all
        int team;
    };
    const Case cases[] = {
        {"OMP_PROC_BIND=true", "OMP_NUM_THREADS=4 OMP_PROC_BIND=true", 0, 4},
        {"OMP_PLACES=cores", "OMP_NUM_THREADS=4 OMP_PLACES=cores", 0, 4},
        {"OMP_PROC_BIND=spread on two processors", "OMP_NUM_THREADS=4 OMP_PROC_BIND=spread", 2, 2},
    };
    for (const Case& c : cases) {
        const fs::path dir = team_basin("case-" + std::to_string(&c - cases));
        const test::ScopedProcessors mask(c.processors > 0 ? test::first_processors(all, c.processors) : all);
        ASSERT_TRUE(mask.set()) << c.what;
        const ProgramRun r = run_program(dir, SINGLE_RUN,
                                         std::string(c.variables) +
                                             " OMP_DYNAMIC=false OMP_WAIT_POLICY=passive OMP_DISPLAY_AFFINITY=true"
                                             " OMP_AFFINITY_FORMAT='team %N thread %n'");
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.out << r.err;
        EXPECT_EQ(team_lines(r.err), lines_of_team(c.team)) << c.what << "\n" << r.err;
        expect_same_results(dir, one);
        fs::remove_all(dir);
    }
    fs::remove_all(one);
}

}  // namespace
}  // namespace talven::testing
