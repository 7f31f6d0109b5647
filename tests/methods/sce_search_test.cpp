#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/sce_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

struct SceRun {
    std::string console;
    std::string report;  // output/sceout.txt
};

// optimize_sce with the default seed, PECNTO and number of complexes unless given, in a scratch
// working folder.
SceRun run_sce(ScePass& pass, int maximum, float pecnto = 0.001f, int ngs = 3, float seed = 1976.0f) {
    SceScratchFolder folder("sce-search");
    OPT_SEED = seed;
    OPT_NPOP = ngs;
    float setting = pecnto;
    int maxiter = maximum;
    console_capture_begin();
    optimize_sce(pass.P_VAL, pass.P_LCSTR, pass.P_UCSTR, pass.P_OPT, pass.P_MSTART, setting, maxiter);
    SceRun run;
    run.console = console_capture_end();
    run.report = folder.file("output/sceout.txt");
    return run;
}

// The lines of the console that are neither monitor rows nor loop lines.
std::vector<std::string> last_lines(const std::string& console, int n) {
    const auto lines = lines_of(console);
    return std::vector<std::string>(lines.end() - n, lines.end());
}

int loop_lines(const std::string& console) {
    int n = 0;
    for (const auto& l : lines_of(console))
        if (l.rfind("  ***  Evolution Loop Number ", 0) == 0) ++n;
    return n;
}

}  // namespace

// Goldstein-Price on [-2, 2]^2: global minimum 3 at (0, -1), local minima 30, 84 and 840.
TEST(SceSearch, FindsTheGoldsteinPriceMinimum) {
    ScePass pass(2, -2.0f, 2.0f, goldstein_price);
    pass.start_at({1.0f, 1.0f});
    const SceRun run = run_sce(pass, 10000);
    EXPECT_NEAR(OFC_OPT, 3.0, 1e-3);
    EXPECT_NEAR(pass.P_OPT(1), 0.0, 1e-2);
    EXPECT_NEAR(pass.P_OPT(2), -1.0, 1e-2);
    EXPECT_NEAR(OF_OPT(1), 3.0, 1e-3);
    EXPECT_LT(OPT_ITER, 10000);  // ended by one of the convergence tests
}

// Hartman-3 on [0, 1]^3: global minimum -3.86278 at (0.1146, 0.5556, 0.8525).
TEST(SceSearch, FindsTheHartman3Minimum) {
    ScePass pass(3, 0.0f, 1.0f, hartman3);
    pass.start_at({0.5f, 0.5f, 0.5f});
    run_sce(pass, 10000);
    EXPECT_NEAR(OFC_OPT, -3.86278, 1e-3);
    EXPECT_NEAR(pass.P_OPT(1), 0.1146, 1e-2);
    EXPECT_NEAR(pass.P_OPT(2), 0.5556, 1e-2);
    EXPECT_NEAR(pass.P_OPT(3), 0.8525, 1e-2);
}

// The same seed, start point and function give the same search; the seed is taken from the
// setting truncated (1976.5 and 1976 agree).
TEST(SceSearch, RepeatsFromItsSeed) {
    ScePass first(2, -2.0f, 2.0f, goldstein_price);
    first.start_at({1.0f, 1.0f});
    const SceRun a = run_sce(first, 300);
    const auto points_a = sce_evaluated;
    ScePass second(2, -2.0f, 2.0f, goldstein_price);
    second.start_at({1.0f, 1.0f});
    const SceRun b = run_sce(second, 300, 0.001f, 3, 1976.5f);
    EXPECT_EQ(points_a, sce_evaluated);
    EXPECT_EQ(a.console, b.console);
    EXPECT_EQ(a.report, b.report);
}

// The end lines go to the console and then to the monitor file; the monitor file also gets every
// row, numbered from 1, and the console the loop lines.
TEST(SceSearch, EndLinesAndRowsInTheMonitorFile) {
    ScePass pass(2, -2.0f, 2.0f, [](const std::vector<float>&) { return 0.0f; });
    pass.start_at({1.0f, 1.0f});
    SceScratchFolder folder("sce-monitor");
    OPTFILE = "monitor.txt";
    ASSERT_TRUE(open_monitor_file());
    OPT_SEED = 1976.0f;
    OPT_NPOP = 3;
    float setting = 0.001f;
    int maxiter = 20;
    console_capture_begin();
    optimize_sce(pass.P_VAL, pass.P_LCSTR, pass.P_UCSTR, pass.P_OPT, pass.P_MSTART, setting, maxiter);
    const std::string console = console_capture_end();
    close_monitor_file();
    const auto monitor = lines_of(folder.file("output/monitor.txt"));
    ASSERT_EQ(monitor.size(), 23u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(monitor[static_cast<std::size_t>(i)].substr(0, 5), fmt::i(i + 1, 5));
        EXPECT_EQ(monitor[static_cast<std::size_t>(i)].size(), 5u + 2 * 11 + 11 + 2 * 11);
    }
    EXPECT_EQ(monitor[20], "...end of optimization");
    EXPECT_EQ(monitor[21], "");
    EXPECT_EQ(monitor[22], "SCE optimization has reached maximum number of iterations.");
    const auto lines = lines_of(console);
    EXPECT_EQ(lines[0], "  ***  Evolution Loop Number            0");
    EXPECT_EQ(loop_lines(console), 2);
}

// Maximum 0: no model run, end code 1 at once, OPT_ITER untouched.
TEST(SceSearch, MaximumZeroMakesNoRun) {
    ScePass pass(2, -2.0f, 2.0f, goldstein_price);
    pass.start_at({1.0f, 1.0f});
    OPT_ITER = 42;
    const SceRun run = run_sce(pass, 0);
    EXPECT_TRUE(sce_evaluated.empty());
    EXPECT_EQ(OPT_ITER, 42);
    EXPECT_EQ(loop_lines(run.console), 1);  // loop 0 only
    EXPECT_EQ(last_lines(run.console, 3),
              (std::vector<std::string>{"...end of optimization", "",
                                        "SCE optimization has reached maximum number of iterations."}));
}

// N = 2 and three complexes: population 15; a maximum of 5 stops while the population is filled.
TEST(SceSearch, MaximumReachedWhileFillingThePopulation) {
    ScePass pass(2, -2.0f, 2.0f, goldstein_price);
    pass.start_at({1.0f, 1.0f});
    const SceRun run = run_sce(pass, 5);
    EXPECT_EQ(sce_evaluated.size(), 5u);
    EXPECT_EQ(OPT_ITER, 5);
    const auto lines = lines_of(run.report);
    bool loop0 = false;
    for (const auto& l : lines)
        if (l.rfind("    0     5       3", 0) == 0) loop0 = true;
    EXPECT_TRUE(loop0) << run.report;
    EXPECT_NE(run.report.find("     NUMBER OF TRIALS     5 EXCEEDED.  SEARCH WAS STOPPED AT\n"
                              "     SUB-COMPLEX   0 OF COMPLEX   0 IN SHUFFLING LOOP   0 ***\n"),
              std::string::npos);
    EXPECT_EQ(last_lines(run.console, 1)[0], "SCE optimization has reached maximum number of iterations.");
}

// A function that is 0 everywhere: every reflection (or its stand-in) equals the worst value and
// is taken, so every evolution step costs exactly one run, and two zero best values never end the
// search by the best-value test. N = 2: complexes of 5 points, 5 steps per complex and loop.
//   3 complexes: 14 runs fill the population of 15, each loop makes 15; the maximum
//     14 + 6 x 15 + 5 + 3 = 112 is reached in step 3 of complex 2 in loop 7.
//   1 complex (the whole population of 5): 4 runs to fill, 5 per loop; 4 + 2 x 5 + 3 = 17 is
//     reached in step 3 of complex 1 in loop 3.
TEST(SceSearch, StopPositionWithinTheLoops) {
    struct Case {
        int ngs, maximum, loop;
        const char* loop_line;
        const char* message;
    };
    const Case cases[] = {
        {3, 112, 7, "    7   112       3", "     SUB-COMPLEX   3 OF COMPLEX   2 IN SHUFFLING LOOP   7 ***"},
        {1, 17, 3, "    3    17       1", "     SUB-COMPLEX   3 OF COMPLEX   1 IN SHUFFLING LOOP   3 ***"},
    };
    for (const Case& c : cases) {
        ScePass pass(2, -2.0f, 2.0f, [](const std::vector<float>&) { return 0.0f; });
        pass.start_at({1.0f, 1.0f});
        const SceRun run = run_sce(pass, c.maximum, 0.001f, c.ngs);
        EXPECT_EQ(OPT_ITER, c.maximum);
        EXPECT_EQ(loop_lines(run.console), c.loop + 1);
        const auto lines = lines_of(run.report);
        std::size_t loop_at = 0, message_at = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(c.loop_line, 0) == 0) loop_at = i;
            if (lines[i] == c.message) message_at = i;
        }
        EXPECT_GT(loop_at, 0u) << run.report;
        EXPECT_GT(message_at, loop_at) << run.report;
        // The table header again before the line of loop 5.
        int headers = 0;
        for (const auto& l : lines)
            if (l.rfind(" LOOP TRIALS COMPLXS", 0) == 0) ++headers;
        EXPECT_EQ(headers, c.loop >= 5 ? 2 : 1);
    }
}

// Best values: the start point 0.5 is the best until run 104, the last of loop 6, gives 0.4996;
// every other run gives 1.0. Only one point of the population is below 1.0 before run 104, so
// every new point equals the worst value of its sub-complex and is taken at the first try: one
// run per step. In loop 6 the best value 0.4996 is compared with loop 1's 0.5: relative change
// 0.0008 < 0.001, end code 2.
TEST(SceSearch, BestValueNoLongerChanging) {
    ScePass pass(2, -2.0f, 2.0f, [](const std::vector<float>&) {
        return sce_evaluated.size() == 104 ? 0.4996f : 1.0f;
    });
    pass.P_VAL(1) = 1.0f;
    pass.P_VAL(2) = 1.0f;
    OFC_OPT = 0.5f;
    const SceRun run = run_sce(pass, 10000);
    EXPECT_EQ(OPT_ITER, 14 + 6 * 15);
    EXPECT_EQ(loop_lines(run.console), 7);
    EXPECT_FLOAT_EQ(OFC_OPT, 0.4996f);
    EXPECT_NE(run.report.find("\n\n\n *** OPTIMIZATION TERMINATED BECAUSE THE CRITERION VALUE HAS NOT CHANGED \n"
                              "      0.10 PERCENT IN  5 SHUFFLING LOOPS ***\n"),
              std::string::npos)
        << run.report;
    EXPECT_EQ(last_lines(run.console, 1)[0],
              "SCE optimization terminated because the objective function did not change significantly anymore.");
}

// The window of the best-value test is KSTOP = 5 loops: every run gives 2.0, the value of the start
// point too, except run 30, the first of loop 2, which gives 0.5. One point at most lies below
// 2.0, so every step takes its first new point (one run per step). Loop 6 compares 0.5 with loop
// 1's 2.0 and goes on; loop 7 compares 0.5 with loop 2's 0.5 and ends.
TEST(SceSearch, BestValueComparedOverFiveLoops) {
    ScePass pass(2, -2.0f, 2.0f, [](const std::vector<float>&) {
        return sce_evaluated.size() == 30 ? 0.5f : 2.0f;
    });
    pass.P_VAL(1) = 1.0f;
    pass.P_VAL(2) = 1.0f;
    OFC_OPT = 2.0f;
    const SceRun run = run_sce(pass, 10000);
    EXPECT_EQ(OPT_ITER, 14 + 7 * 15);
    EXPECT_EQ(loop_lines(run.console), 8);
    EXPECT_EQ(OFC_OPT, 0.5f);
}

// With PECNTO 0 the best-value test never ends the search; on a bowl the population contracts
// until its geometric range is 0.001 or less: end code 3.
TEST(SceSearch, PopulationConverges) {
    ScePass pass(2, -2.0f, 2.0f, [](const std::vector<float>& x) {
        return (x[0] - 0.3f) * (x[0] - 0.3f) + (x[1] + 0.7f) * (x[1] + 0.7f);
    });
    pass.start_at({1.0f, 1.0f});
    const SceRun run = run_sce(pass, 100000, 0.0f);
    EXPECT_LT(OPT_ITER, 100000);
    EXPECT_NEAR(pass.P_OPT(1), 0.3, 1e-2);
    EXPECT_NEAR(pass.P_OPT(2), -0.7, 1e-2);
    EXPECT_NE(run.report.find(" *** OPTIMIZATION TERMINATED BECAUSE THE POPULATION HAS CONVERGED INTO \n    "),
              std::string::npos)
        << run.report;
    EXPECT_NE(run.report.find(" PERCENT OF THE FEASIBLE SPACE ***\n"), std::string::npos);
    EXPECT_EQ(last_lines(run.console, 1)[0],
              "SCE optimization terminated because the population converged to an optimum.");
}
