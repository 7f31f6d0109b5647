// The grid search through the evaluation seam: walk order, grid values, the best point with ties,
// and the closing messages against the maximum number of evaluations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/console.hpp"
#include "methods/optimization_methods.hpp"
#include "seam_function_fixture.hpp"

namespace talven {
namespace {

using seam_fixture::evaluated;
using seam_fixture::MonitorFolder;
using seam_fixture::SeamCalibration;
using seam_fixture::split_lines;

struct Grid {
    std::vector<float> start, lower, upper, steps;
    int maxiter = 1000;
    float initial = 100.0f;  // combined value of the initial run
};

struct Result {
    std::string console;
    std::string monitor;
    ParameterVector P_OPT;
};

Result run_dstep(const Grid& g, const char* folder) {
    MonitorFolder dir(folder);
    const int N = static_cast<int>(g.lower.size());
    ParameterVector P_VAL = make_parameter_vector(), P_LCSTR = make_parameter_vector(),
                    P_UCSTR = make_parameter_vector(), P_STEP = make_parameter_vector(),
                    P_MSTART = make_parameter_vector();
    Result r;
    r.P_OPT = make_parameter_vector();
    for (int I = 1; I <= N; ++I) {
        P_VAL(I) = g.start[I - 1];
        P_LCSTR(I) = g.lower[I - 1];
        P_UCSTR(I) = g.upper[I - 1];
        P_STEP(I) = g.steps[I - 1];
        r.P_OPT(I) = g.start[I - 1];
    }
    OFC_OPT = g.initial;
    int maxiter = g.maxiter;
    console_capture_begin();
    optimize_dstep(P_VAL, P_LCSTR, P_UCSTR, P_STEP, r.P_OPT, P_MSTART, maxiter);
    r.console = console_capture_end();
    r.monitor = dir.monitor_text();
    return r;
}

float parabola(const ParameterVector& p) { return (p(1) - 0.3f) * (p(1) - 0.3f); }
float level(const ParameterVector&) { return 1.0f; }
float centred(const ParameterVector& p) { return (p(1) - 0.5f) * (p(1) - 0.5f); }

TEST(DStep, TwoParametersLastOneFastest) {
    // 3 values of parameter 1 on [0, 2], 2 of parameter 2 on [10, 20]; 2.9 counts as 2.
    SeamCalibration cal("DStep", 2, level);
    const Result r = run_dstep({{1.0f, 15.0f}, {0.0f, 10.0f}, {2.0f, 20.0f}, {3.0f, 2.9f}}, "dstep-order");
    const std::vector<std::vector<float>> expected = {{0.0f, 10.0f}, {0.0f, 20.0f}, {1.0f, 10.0f},
                                                      {1.0f, 20.0f}, {2.0f, 10.0f}, {2.0f, 20.0f}};
    EXPECT_EQ(evaluated, expected);
    EXPECT_EQ(OPT_ITER, 6);
    // Rows carry the evaluation number, the best value before the evaluation, its value and the
    // grid point.
    const std::vector<std::string> lines = split_lines(r.console);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "    1   100.0000     1.0000     1.0000     0.0000    10.0000");
    EXPECT_EQ(lines[2], "    3     1.0000     1.0000     1.0000     1.0000    10.0000");
}

TEST(DStep, BestOfAParabolaOnElevenValues) {
    // f = (x - 0.3)^2 on [0, 1] with 11 values 0, 0.1, ..., 1: the best is the fourth, 0.3.
    SeamCalibration cal("DStep", 1, parabola);
    const Result r = run_dstep({{0.8f}, {0.0f}, {1.0f}, {11.0f}, 1000, 0.25f}, "dstep-best");
    ASSERT_EQ(evaluated.size(), 11u);
    for (int k = 0; k < 11; ++k) EXPECT_NEAR(evaluated[k][0], 0.1f * k, 1.0e-6f);
    EXPECT_EQ(evaluated.front()[0], 0.0f);
    EXPECT_EQ(evaluated.back()[0], 1.0f);
    EXPECT_NEAR(r.P_OPT(1), 0.3f, 1.0e-6f);
    EXPECT_LT(OFC_OPT, 1.0e-12f);
    EXPECT_EQ(OF_OPT(1), OFC_OPT);
}

TEST(DStep, EqualValuesKeepTheEarliestSet) {
    // f = (x - 0.5)^2 on the two bounds 0 and 1: both give 0.25.
    {
        SeamCalibration cal("DStep", 1, centred);
        const Result r = run_dstep({{0.7f}, {0.0f}, {1.0f}, {2.0f}, 1000, 1.0f}, "dstep-tie");
        EXPECT_EQ(r.P_OPT(1), 0.0f);  // the first grid point, not the second
        EXPECT_EQ(OFC_OPT, 0.25f);
    }
    {
        // The initial run counts as the first: with its value 0.25 nothing replaces it.
        SeamCalibration cal("DStep", 1, centred);
        const Result r = run_dstep({{0.7f}, {0.0f}, {1.0f}, {2.0f}, 1000, 0.25f}, "dstep-tie-initial");
        EXPECT_EQ(r.P_OPT(1), 0.7f);
        EXPECT_EQ(evaluated.size(), 2u);
    }
}

TEST(DStep, CountsBeyondTheIntegerRangeWalkTheLargestGrid) {
    // 3e9 and 2^31 values have no 32-bit count: the walk takes 2147483520 values (the largest
    // 32-bit real below 2^31), so the second point of [0, 1] lies 1 / 2147483519 above the first
    // (to within the rounding of 32-bit reals).
    for (const float steps : {3.0e9f, 2147483648.0f}) {
        SCOPED_TRACE(steps);
        SeamCalibration cal("DStep", 1, level);
        const Result r = run_dstep({{0.5f}, {0.0f}, {1.0f}, {steps}, 3}, "dstep-huge-count");
        ASSERT_EQ(evaluated.size(), 3u);
        EXPECT_EQ(evaluated[0][0], 0.0f);
        EXPECT_NEAR(evaluated[1][0], 1.0 / 2147483519.0, 1.0e-15);
        EXPECT_NEAR(evaluated[2][0], 2.0 / 2147483519.0, 2.0e-15);
        EXPECT_NE(r.console.find("DStep optimization has reached maximum number of iterations."), std::string::npos);
    }
}

TEST(DStep, MessagesAgainstTheMaximum) {
    const std::string finished_console = "DStep optimization has finished all loops.";
    const std::string finished_monitor = "DStep optimization has finished all loops";
    const std::string maximum = "DStep optimization has reached maximum number of iterations.";
    struct Case {
        int maxiter;
        int evaluations;
        bool finished;
    };
    // A grid of 3 x 2 = 6 points.
    const Case cases[] = {{0, 0, false}, {4, 4, false}, {6, 6, false}, {7, 6, true}, {1000, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "maximum " << c.maxiter);
        SeamCalibration cal("DStep", 2, level);
        const Result r = run_dstep({{1.0f, 15.0f}, {0.0f, 10.0f}, {2.0f, 20.0f}, {3.0f, 2.0f}, c.maxiter}, "dstep-end");
        EXPECT_EQ(static_cast<int>(evaluated.size()), c.evaluations);
        EXPECT_EQ(OPT_ITER, c.evaluations);
        const std::vector<std::string> con = split_lines(r.console);
        const std::vector<std::string> mon = split_lines(r.monitor);
        ASSERT_EQ(static_cast<int>(con.size()), c.evaluations + 3);
        ASSERT_EQ(static_cast<int>(mon.size()), c.evaluations + 3);
        EXPECT_EQ(con[c.evaluations], "...end of optimization");
        EXPECT_EQ(con[c.evaluations + 1], "");
        EXPECT_EQ(mon[c.evaluations], "...end of optimization");
        EXPECT_EQ(con.back(), c.finished ? finished_console : maximum);
        EXPECT_EQ(mon.back(), c.finished ? finished_monitor : maximum);
        // The walk order holds for a cut-off walk too.
        if (c.evaluations >= 3) {
            EXPECT_EQ(evaluated[2], (std::vector<float>{1.0f, 10.0f}));
        }
    }
}

}  // namespace
}  // namespace talven
