// The multi-objective grid search through the evaluation seam: the archive after every grid
// point, the rows with the number of sets, the closing messages and the choice from the front.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pareto_archive.hpp"
#include "seam_function_fixture.hpp"

namespace talven {
namespace {

using seam_fixture::evaluated;
using seam_fixture::MonitorFolder;
using seam_fixture::SeamCalibration;
using seam_fixture::split_lines;

// Two conflicting objectives of one parameter: x^2 and (x - 2)^2; the front is 0 <= x <= 2.
float to_zero(const ParameterVector& p) { return p(1) * p(1); }
float to_two(const ParameterVector& p) { return (p(1) - 2.0f) * (p(1) - 2.0f); }

struct Result {
    std::string console;
    std::string monitor;
    ParameterVector P_OPT;
    bool pareto_file = false;
};

// One parameter, start 5 (outside the grid) with the initial values (25, 9); the grid on
// [lower, upper] with `steps` values; `answers` for the choice.
Result run_modstep(float lower, float upper, float steps, int maxiter, const std::string& answers,
                   const char* folder) {
    MonitorFolder dir(folder);
    P_NAME(1) = "FK";
    ParameterVector P_VAL = make_parameter_vector(), P_LCSTR = make_parameter_vector(),
                    P_UCSTR = make_parameter_vector(), P_STEP = make_parameter_vector(),
                    P_MSTART = make_parameter_vector();
    Result r;
    r.P_OPT = make_parameter_vector();
    P_VAL(1) = 5.0f;
    P_LCSTR(1) = lower;
    P_UCSTR(1) = upper;
    P_STEP(1) = steps;
    r.P_OPT(1) = 5.0f;
    OF_OPT(1) = 25.0f;
    OF_OPT(2) = 9.0f;
    OF_TRA(1) = 25.0f;
    OF_TRA(2) = 9.0f;
    OFC_OPT = 34.0f;
    console_use_input_text(answers);
    console_capture_begin();
    optimize_modstep(P_VAL, P_LCSTR, P_UCSTR, P_STEP, r.P_OPT, P_MSTART, maxiter);
    r.console = console_capture_end();
    r.pareto_file = std::filesystem::exists("output/Pareto.txt");
    r.monitor = dir.monitor_text();
    return r;
}

TEST(MoDStep, ArchiveAfterEveryGridPointAndTheChoice) {
    // x = -1, 0, 1, 2, 3 gives (1,9) (0,4) (1,1) (4,0) (9,1). (1,9) covers the start set (25,9);
    // (0,4) covers (1,9); (1,1) and (4,0) join; (9,1) is covered by (1,1).
    SeamCalibration cal("moDStep", 1, to_zero, to_two);
    const Result r = run_modstep(-1.0f, 3.0f, 5.0f, 100, "2\n", "modstep-front");
    const std::vector<std::string> rows = {
        "    1     1     1.0000     9.0000    -1.0000", "    2     1     0.0000     4.0000     0.0000",
        "    3     2     1.0000     1.0000     1.0000", "    4     3     4.0000     0.0000     2.0000",
        "    5     3     9.0000     1.0000     3.0000"};
    const std::vector<std::string> con = split_lines(r.console);
    const std::vector<std::string> mon = split_lines(r.monitor);
    ASSERT_GE(con.size(), 8u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(con[i], rows[i]);
        EXPECT_EQ(mon[i], rows[i]);
    }
    const std::string finished = "Multi-objective DStep optimization has finished all loops.";
    EXPECT_EQ(con[5], "...end of optimization");
    EXPECT_EQ(con[6], "");
    EXPECT_EQ(con[7], finished);
    EXPECT_EQ(mon.size(), 8u);
    EXPECT_EQ(mon[7], finished);
    EXPECT_EQ(OPT_ITER, 5);
    // The front: the sets of x = 0, 1, 2 in the order they entered; member 2 chosen.
    EXPECT_NE(r.console.find("    1     0.0000     4.0000     0.0000\n"
                             "    2     1.0000     1.0000     1.0000\n"
                             "    3     4.0000     0.0000     2.0000\n"),
              std::string::npos);
    EXPECT_TRUE(r.pareto_file);
    EXPECT_EQ(r.P_OPT(1), 1.0f);
    EXPECT_EQ(OF_OPT(1), 1.0f);
    EXPECT_EQ(OF_OPT(2), 1.0f);
    EXPECT_EQ(OFC_OPT, 34.0f);  // no weighted combination is formed
}

TEST(MoDStep, MessagesAgainstTheMaximum) {
    const std::string finished = "Multi-objective DStep optimization has finished all loops.";
    const std::string maximum = "Multi-objective DStep optimization has reached maximum number of iterations.";
    struct Case {
        int maxiter;
        int evaluations;
        const std::string& message;
    };
    const Case cases[] = {{0, 0, maximum}, {3, 3, maximum}, {5, 5, maximum}, {6, 5, finished}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "maximum " << c.maxiter);
        SeamCalibration cal("moDStep", 1, to_zero, to_two);
        const Result r = run_modstep(-1.0f, 3.0f, 5.0f, c.maxiter, "1\n", "modstep-end");
        EXPECT_EQ(static_cast<int>(evaluated.size()), c.evaluations);
        EXPECT_EQ(OPT_ITER, c.evaluations);
        const std::vector<std::string> mon = split_lines(r.monitor);
        ASSERT_EQ(static_cast<int>(mon.size()), c.evaluations + 3);
        EXPECT_EQ(mon.back(), c.message);
        EXPECT_NE(r.console.find("\n" + c.message + "\n"), std::string::npos);
    }
}

TEST(MoDStep, NoEvaluationLeavesTheStartSetAlone) {
    SeamCalibration cal("moDStep", 1, to_zero, to_two);
    const Result r = run_modstep(-1.0f, 3.0f, 5.0f, 0, "2\n1\n", "modstep-none");
    EXPECT_TRUE(evaluated.empty());
    EXPECT_NE(r.console.find("    1    25.0000     9.0000     5.0000\n"), std::string::npos);
    EXPECT_NE(r.console.find(" Error: ISET must be between 1 and           1\n"), std::string::npos);
    EXPECT_EQ(r.P_OPT(1), 5.0f);
    EXPECT_EQ(OF_OPT(1), 25.0f);
}

// Objectives x and 1 - x on 10001 grid values: no point covers another, so the archive fills
// up; the search ends after the row that shows 10000 sets.
float rising(const ParameterVector& p) { return p(1); }
float falling(const ParameterVector& p) { return 1.0f - p(1); }

TEST(MoDStep, FullFrontEndsTheSearch) {
    SeamCalibration cal("moDStep", 1, rising, falling);
    MonitorFolder dir("modstep-full");
    ParameterVector P_VAL = make_parameter_vector(), P_LCSTR = make_parameter_vector(),
                    P_UCSTR = make_parameter_vector(), P_STEP = make_parameter_vector(),
                    P_MSTART = make_parameter_vector(), P_OPT = make_parameter_vector();
    P_NAME(1) = "FK";
    P_VAL(1) = 5.0f;
    P_UCSTR(1) = 1.0f;
    P_STEP(1) = 10001.0f;
    OF_OPT(1) = 2.0f;
    OF_OPT(2) = -1.0f;
    OF_TRA(1) = 2.0f;  // covers no grid point and is covered by none
    OF_TRA(2) = -1.0f;
    int maxiter = 20000;
    console_use_input_text("10000\n");
    console_capture_begin();
    optimize_modstep(P_VAL, P_LCSTR, P_UCSTR, P_STEP, P_OPT, P_MSTART, maxiter);
    const std::string out = console_capture_end();
    EXPECT_EQ(evaluated.size(), 9999u);
    EXPECT_EQ(OPT_ITER, 9999);
    const std::vector<std::string> mon = split_lines(dir.monitor_text());
    ASSERT_EQ(mon.size(), 9999u + 3u);
    EXPECT_EQ(mon[9998].substr(0, 11), " 9999 10000");
    EXPECT_EQ(mon.back(), "Multi-objective DStep optimization terminated because the maximum number of points in "
                          "the Pareto front was reached.");
    EXPECT_EQ(P_OPT(1), evaluated.back()[0]);
}

}  // namespace
}  // namespace talven
