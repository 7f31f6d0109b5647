// The Rosenbrock calibration method through the evaluation seam: rows, stage lines, the accuracy
// window, the start nudged into the box, and the end lines on the console and in the monitor file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "control/console.hpp"
#include "methods/optimization_methods.hpp"
#include "seam_function_fixture.hpp"

namespace talven {
namespace {

using seam_fixture::evaluated;
using seam_fixture::MonitorFolder;
using seam_fixture::SeamCalibration;
using seam_fixture::split_lines;

const std::string END_MAX = "Rosenbrock optimization has reached the maximum number of iterations.";
const std::string END_CONVERGED = " Rosenbrock optimization has converged to optimum.";
constexpr unsigned HANG_GUARD_SECONDS = 120;

struct Setup {
    std::vector<float> start, lower, upper, step;
    float accuracy = 1.0e-4f;
    int maxiter = 100;
    float initial = 0.0f;  // combined value of the initial run (OFC_OPT on entry)
};

struct Result {
    std::string console;
    std::string monitor;
    ParameterVector P_OPT;
};

Result run_rosenbrock(const Setup& s, const char* folder) {
    MonitorFolder dir(folder);
    const int N = static_cast<int>(s.start.size());
    ParameterVector P_VAL = make_parameter_vector(), P_LCSTR = make_parameter_vector(),
                    P_UCSTR = make_parameter_vector(), P_STEP = make_parameter_vector(),
                    P_MSTART = make_parameter_vector();
    Result r;
    r.P_OPT = make_parameter_vector();
    for (int I = 1; I <= N; ++I) {
        P_VAL(I) = s.start[I - 1];
        P_LCSTR(I) = s.lower[I - 1];
        P_UCSTR(I) = s.upper[I - 1];
        P_STEP(I) = s.step[I - 1];
        P_MSTART(I) = s.start[I - 1];
        r.P_OPT(I) = s.start[I - 1];
    }
    OFC_OPT = s.initial;
    float accuracy = s.accuracy;
    int maxiter = s.maxiter;
    console_capture_begin();
    optimize_rosenbrock(P_VAL, P_LCSTR, P_UCSTR, P_STEP, r.P_OPT, P_MSTART, accuracy, maxiter);
    r.console = console_capture_end();
    r.monitor = dir.monitor_text();
    return r;
}

float flat_five(const ParameterVector&) { return 5.0f; }
float sphere(const ParameterVector& p) {
    float s = 0.0f;
    for (int i = 1; i <= P_NUM; ++i) s = s + (p(i) - 0.3f) * (p(i) - 0.3f);
    return s;
}
float minus_first(const ParameterVector& p) { return -p(1); }
float ellipsoid(const ParameterVector& p) {
    const float a = p(1) + p(2);
    const float d = p(1) - p(2);
    return a * a + 100.0f * d * d;
}

int rows_in(const std::string& text) {
    int n = 0;
    for (const std::string& line : split_lines(text)) {
        if (line.size() >= 5 && line[4] >= '0' && line[4] <= '9' && line.find("end of stage") == std::string::npos) ++n;
    }
    return n;
}

TEST(RosenbrockMethod, NoIterationsNoRowOnlyTheEndLines) {
    SeamCalibration cal("Rosenbrock", 2, sphere);
    const Result r = run_rosenbrock({{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.1f, 0.1f}, 1.0e-4f, 0, 0.18f}, "ros-none");
    const std::string expected = "...end of optimization\n\n" + END_MAX + "\n";
    EXPECT_EQ(r.console, expected);
    EXPECT_EQ(r.monitor, expected);
    EXPECT_EQ(OPT_ITER, 0);
    EXPECT_TRUE(evaluated.empty());
}

// f = 5 everywhere and an initial value of 10: with 2 parameters the window holds 6 differences;
// the first is |5 - 10|, all later ones 0. At evaluation 6 the mean is 5/6, at evaluation 7 it is 0.
TEST(RosenbrockMethod, AccuracyWindowOverTheLastThreeNEvaluations) {
    struct Case {
        float accuracy;
        int maxiter;
        int evaluations;
        bool converged;
    };
    const Case cases[] = {
        {1.0e-4f, 100, 7, true},  // the start value leaves the window after evaluation 7
        {0.9f, 100, 6, true},     // 5/6 <= 0.9 at the first test
        {0.8f, 100, 7, true},     // 5/6 > 0.8
        {0.0f, 100, 7, true},     // a mean of exactly 0 has settled
        {1.0e-4f, 5, 5, false},   // the window is never full
        {1.0e-4f, 6, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "accuracy " << c.accuracy << " maxiter " << c.maxiter);
        SeamCalibration cal("Rosenbrock", 2, flat_five);
        const Result r = run_rosenbrock({{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.1f, 0.1f}, c.accuracy, c.maxiter, 10.0f},
                                        "ros-window");
        EXPECT_EQ(static_cast<int>(evaluated.size()), c.evaluations);
        EXPECT_EQ(OPT_ITER, c.evaluations);
        EXPECT_EQ(rows_in(r.console), c.evaluations);
        EXPECT_EQ(rows_in(r.monitor), c.evaluations);
        const std::vector<std::string> lines = split_lines(r.console);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], "...end of optimization");
        EXPECT_EQ(lines[lines.size() - 2], "");
        EXPECT_EQ(lines.back(), c.converged ? END_CONVERGED : END_MAX);
        EXPECT_EQ(split_lines(r.monitor).back(), c.converged ? END_CONVERGED : END_MAX);
    }
}

TEST(RosenbrockMethod, StageLinesOnlyWithTwoOrMoreParameters) {
    {
        SeamCalibration cal("Rosenbrock", 1, sphere);
        const Result r = run_rosenbrock({{0.9f}, {0.0f}, {1.0f}, {0.05f}, -1.0f, 100, 0.36f}, "ros-one");
        EXPECT_EQ(r.console.find("end of stage"), std::string::npos);
        EXPECT_EQ(r.monitor.find("end of stage"), std::string::npos);
        EXPECT_EQ(evaluated.size(), 100u);
    }
    {
        SeamCalibration cal("Rosenbrock", 2, ellipsoid);
        const Result r = run_rosenbrock({{3.0f, -2.0f}, {-5.0f, -5.0f}, {5.0f, 5.0f}, {0.5f, 0.5f}, -1.0f, 2000, 2501.0f},
                                        "ros-two");
        for (const std::string& text : {r.console, r.monitor}) {
            const std::vector<std::string> lines = split_lines(text);
            int stage = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].find("end of stage") == std::string::npos) continue;
                ++stage;
                char expected[32];
                std::snprintf(expected, sizeof expected, " end of stage%4d", stage);
                EXPECT_EQ(lines[i], expected);
                ASSERT_GT(i, 0u);
                EXPECT_EQ(lines[i - 1].size(), 5u + 3u * 11u + 2u * 11u) << "a row comes before the line";
            }
            EXPECT_GE(stage, 2);
        }
    }
}

// Stopped by the search itself: the best point is evaluated once more, so the last row repeats
// the best values, and the count of evaluations stays below the maximum.
TEST(RosenbrockMethod, ConvergedSearchEvaluatesItsBestPointOnceMore) {
    SeamCalibration cal("Rosenbrock", 2, sphere);
    const Result r = run_rosenbrock({{0.9f, 0.1f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.1f, 0.1f}, -1.0f, 5000, 0.4f},
                                    "ros-core");
    EXPECT_EQ(split_lines(r.console).back(), END_CONVERGED);
    ASSERT_FALSE(evaluated.empty());
    EXPECT_EQ(OPT_ITER, static_cast<int>(evaluated.size()));
    EXPECT_LT(OPT_ITER, 5000);
    EXPECT_EQ(evaluated.back()[0], r.P_OPT(1));
    EXPECT_EQ(evaluated.back()[1], r.P_OPT(2));
    EXPECT_EQ(OFC_NEW, OFC_OPT);
    EXPECT_NEAR(r.P_OPT(1), 0.3f, 0.01f);
    EXPECT_NEAR(r.P_OPT(2), 0.3f, 0.01f);
}

// Starts on or outside a bound, or one rounding step inside one, are moved into the box; the
// search then runs and ends, and every candidate lies within the bounds.
TEST(RosenbrockMethod, StartOnOrOutsideABoundIsMovedInside) {
    // One rounding step below the upper bound 0.3 maps exactly onto the shifted bound.
    ASSERT_EQ((0.29999998f + 1.0f) - 0.0f, (0.3f - 0.0f) + 1.0f);
    struct Case {
        const char* what;
        float start, lower, upper, step;
    };
    const Case cases[] = {
        {"on the lower bound", 0.0f, 0.0f, 1.0f, 0.1f},
        {"on the upper bound", 1.0f, 0.0f, 1.0f, -0.1f},
        {"one rounding step inside the upper bound", 0.29999998f, 0.0f, 0.3f, -0.01f},
        {"below the lower bound", -0.5f, 0.0f, 1.0f, 0.1f},
        {"above the upper bound", 1.5f, 0.0f, 1.0f, -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeamCalibration cal("Rosenbrock", 2, sphere);
        run_rosenbrock({{c.start, 0.5f}, {c.lower, 0.0f}, {c.upper, 1.0f}, {c.step, 0.1f}, -1.0f, 300, 1.0f}, "ros-nudge");
        ASSERT_FALSE(evaluated.empty());
        for (const auto& x : evaluated) {
            EXPECT_GE(x[0], c.lower);
            EXPECT_LE(x[0], c.upper);
        }
        // The first trial moves the first parameter by its step from (nearly) the start.
        const float from = std::min(std::max(c.start, c.lower), c.upper);
        EXPECT_NEAR(evaluated.front()[0], from + c.step, std::abs(c.step) * 0.01f + 1.0e-4f);
    }
}

// A start on a bound maps to X = (V + 1) - L and moves inside by the factor 1.00001 on the lower
// bound, 0.99999 on the upper, from there: 0.3 on its lower bound 0.3 maps to 0.99999994 (below
// the shifted bound 1), and 1.0000099 is inside; 0.2 on its upper bound 0.2 with the lower bound
// -4.9 maps to 6.1000004 (above the shifted bound 6.0999999), and 6.0999394 is inside. Where that
// point is not inside (a box of width 1e-6, where 1.00001 lies beyond the upper bound), the start
// is the middle of the box. The first candidate is then the start moved by its step along the
// first axis: scaled to 1, the step is AP = (step + X) / X - 1, the trial 1 + AP and the candidate
// ((1 + AP) x X - 1) + L; the second parameter stays at its start.
TEST(RosenbrockMethod, StartOnABoundMovesInsideByItsFactor) {
    struct Case {
        const char* what;
        float start, lower, upper, step;
        float X;  // start in the search box
    };
    const float on_lower = ((0.3f + 1.0f) - 0.3f) * 1.00001f;
    const float on_upper = ((0.2f + 1.0f) - -4.9f) * 0.99999f;
    const float narrow_top = (1.0e-6f - 0.0f) + 1.0f;
    const Case cases[] = {
        {"on the lower bound", 0.3f, 0.3f, 1.0f, 0.1f, on_lower},
        {"on the upper bound", 0.2f, -4.9f, 0.2f, -0.1f, on_upper},
        {"on the lower bound of a box too narrow for the factor", 0.0f, 0.0f, 1.0e-6f, 2.5e-7f,
         1.0f + (narrow_top - 1.0f) * 0.5f},
    };
    ASSERT_EQ((0.3f + 1.0f) - 0.3f, 0.99999994f);
    ASSERT_GT(on_lower, 1.0f);
    ASSERT_GT((0.2f + 1.0f) - -4.9f, (0.2f - -4.9f) + 1.0f);
    ASSERT_LT(on_upper, (0.2f - -4.9f) + 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeamCalibration cal("Rosenbrock", 2, sphere);
        run_rosenbrock({{c.start, 0.5f}, {c.lower, 0.0f}, {c.upper, 1.0f}, {c.step, 0.1f}, -1.0f, 1, 1.0f}, "ros-bound");
        ASSERT_EQ(evaluated.size(), 1u);
        const float AP = (c.step + c.X) / c.X - 1.0f;
        EXPECT_EQ(evaluated[0][0], ((1.0f + AP) * c.X - 1.0f) + c.lower);
        EXPECT_EQ(evaluated[0][1], 0.5f);
    }
}

// Over bounds about 3e38 apart a step can grow beyond the largest number: from 0 on its lower bound
// (X = 1.00001) the step 2e38 of the first parameter is AP = (2e38 + X) / X - 1 in the scaled box,
// the first candidate (1 + AP) x X - 1 lowers -x, and the step tripled is infinite. Halving never
// brings such a step to 0, so no trial is made with it and it counts as a failure of its
// direction; the second parameter, which does not change the value, moves by its step 0.1 and
// fails. The search ends by itself, and every candidate lies within the bounds.
TEST(RosenbrockMethod, StepBeyondTheLargestNumberEndsTheSearch) {
    ::alarm(HANG_GUARD_SECONDS);
    SeamCalibration cal("Rosenbrock", 2, minus_first);
    const Result r =
        run_rosenbrock({{0.0f, 0.5f}, {0.0f, 0.0f}, {3.0e38f, 1.0f}, {2.0e38f, 0.1f}, -1.0f, 1000, 0.0f}, "ros-overflow");
    ::alarm(0);
    const float X = 1.00001f;
    const float AP = (2.0e38f + X) / X - 1.0f;
    ASSERT_TRUE(std::isinf(3.0f * AP));
    const float first = (1.0f + AP) * X - 1.0f;
    const float AP2 = (0.1f + 1.5f) / 1.5f - 1.0f;
    ASSERT_GE(evaluated.size(), 2u);
    EXPECT_EQ(evaluated[0], (std::vector<float>{first, 0.5f}));
    EXPECT_EQ(evaluated[1], (std::vector<float>{first, (1.0f + AP2) * 1.5f - 1.0f}));
    for (const auto& x : evaluated) {
        EXPECT_GE(x[0], 0.0f);
        EXPECT_LE(x[0], 3.0e38f);
        EXPECT_GE(x[1], 0.0f);
        EXPECT_LE(x[1], 1.0f);
    }
    EXPECT_GE(r.P_OPT(1), first);
    EXPECT_EQ(split_lines(r.console).back(), END_CONVERGED);
    EXPECT_LT(evaluated.size(), 1000u);
}

}  // namespace
}  // namespace talven
