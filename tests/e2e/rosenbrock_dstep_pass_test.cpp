// A Rosenbrock pass and a grid-search pass of the built program on the fixture basin: field
// capacity of every zone calibrated against the NSE of subbasin 1. The monitor file holds the rows
// of the method, its closing lines and the report, and it is the same with one thread as with all
// threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Set-up: all subbasins, the period as it stands, calibration, states and monthly temperatures
// from the parameter file. Pass: the method, absolute modification; FK of every zone between 0
// and 1 (the file holds 0.5) with its step; NSE of subbasin 1; the default settings with the
// maximum; after the method no saving, then quit.
std::string pass_answers(int method, const std::string& step, int maxiter) {
    return CALIBRATION_SETUP + std::to_string(method) + "\n1\n" + "1\n14\n-1\n0\n1\n" + step + "\ny\n" +
           "1\n1\n1\n0\ny\n" + "1\n" + std::to_string(maxiter) + "\n" + SAVE_NOTHING_AND_QUIT;
}

// The numbers of a row of the combined family: step (I5), then 1X,F10.4 fields.
std::vector<double> row_values(const std::string& row) { return row_fields(row, 5); }

// The monitor files of the same pass with one thread and with all threads (time stamps removed).
struct Pass {
    std::vector<std::string> monitor;  // one thread
    std::string out;                   // console, one thread
};

Pass run_pass_both_ways(const std::string& name, const std::string& answers) {
    std::string monitor[2];
    Pass p;
    const std::string threads[2] = {ONE_THREAD, ""};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "one thread" : "all threads");
        const auto dir = basin_small_copy(name + (t == 0 ? "-one" : "-all"));
        const ProgramRun r = run_program(dir, answers, threads[t]);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        monitor[t] = read_file(dir / "output" / "opt.txt");
        if (t == 0) p.out = r.out;
        fs::remove_all(dir);
    }
    EXPECT_FALSE(monitor[0].empty());
    // The clock times of the title and of the report aside, the files are the same.
    const auto without_times = [](const std::string& m) {
        return without_time_stamp(m.substr(0, m.find("time of optimization:")));
    };
    EXPECT_EQ(without_times(monitor[0]), without_times(monitor[1]));
    p.monitor = lines_of(monitor[0]);
    return p;
}

TEST(RosenbrockDStepPass, RosenbrockRowsAndEndWithAnyNumberOfThreads) {
    const int maxiter = 6;
    const Pass p = run_pass_both_ways("rosenbrock-pass", pass_answers(1, "0.1", maxiter));
    const auto& lines = p.monitor;
    const std::size_t row0 = first_row(lines);
    ASSERT_LT(row0 + maxiter + 3, lines.size()) << p.out;
    EXPECT_EQ(lines[row0].substr(0, 5), "    0");
    // With one parameter no stage ends: the rows follow each other until the maximum or until the
    // objective has settled (3 evaluations without change).
    std::size_t i = row0 + 1;
    int step = 0;
    double best = row_values(lines[row0])[0];
    while (i < lines.size() && lines[i] != "...end of optimization") {
        ++step;
        ASSERT_EQ(lines[i].substr(0, 5), talven::fmt::i(step, 5)) << lines[i];
        const auto v = row_values(lines[i]);
        ASSERT_EQ(v.size(), 4u);  // OF_opt, OF_new, NSE, FK
        EXPECT_NEAR(v[0], best, 1e-4);
        EXPECT_NEAR(v[1], -v[2], 1e-4);  // the combination is the negated NSE
        EXPECT_GT(v[3], 0.0);
        EXPECT_LT(v[3], 1.0);
        if (v[1] < best) best = v[1];
        ++i;
    }
    EXPECT_GE(step, 1);
    EXPECT_LE(step, maxiter);
    ASSERT_LT(i + 2, lines.size());
    EXPECT_EQ(lines[i + 1], "");
    const std::string& closing = lines[i + 2];
    EXPECT_TRUE(closing == "Rosenbrock optimization has reached the maximum number of iterations." ||
                closing == " Rosenbrock optimization has converged to optimum.")
        << closing;
    if (step < maxiter) {
        EXPECT_EQ(closing, " Rosenbrock optimization has converged to optimum.");
    }
    // The first trial moves FK by its step from the start 0.5.
    EXPECT_NEAR(row_values(lines[row0 + 1])[3], 0.6, 1e-3);
}

TEST(RosenbrockDStepPass, GridRowsAndEndWithAnyNumberOfThreads) {
    const Pass p = run_pass_both_ways("dstep-pass", pass_answers(9, "3", 10));
    const auto& lines = p.monitor;
    const std::size_t row0 = first_row(lines);
    ASSERT_LT(row0 + 6, lines.size()) << p.out;
    const double fk[3] = {0.0, 0.5, 1.0};
    for (int k = 1; k <= 3; ++k) {
        const std::string& row = lines[row0 + k];
        EXPECT_EQ(row.substr(0, 5), "    " + std::to_string(k));
        const auto v = row_values(row);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[3], fk[k - 1]);
    }
    // FK 0.5 is the start value: the second grid point repeats the initial run's NSE.
    EXPECT_EQ(row_values(lines[row0 + 2])[2], row_values(lines[row0])[2]);
    EXPECT_EQ(lines[row0 + 4], "...end of optimization");
    EXPECT_EQ(lines[row0 + 5], "");
    EXPECT_EQ(lines[row0 + 6], "DStep optimization has finished all loops");
    EXPECT_NE(p.out.find("\nDStep optimization has finished all loops.\n"), std::string::npos);
    // The report gives the grid point with the lowest combined value (the earliest on ties,
    // the initial run first) as the optimized value.
    std::size_t best = row0;
    for (int k = 1; k <= 3; ++k)
        if (row_values(lines[row0 + k])[1] < row_values(lines[best])[1]) best = row0 + k;
    const std::string fk_best = lines[best].substr(lines[best].size() - 11);
    bool reported = false;
    for (std::size_t i = row0 + 7; i + 3 < lines.size(); ++i)
        if (lines[i] == "parameter values:") reported = lines[i + 3] == " optimized:" + fk_best;
    EXPECT_TRUE(reported) << fk_best;
}

}  // namespace

// A grid of more than a million steps per parameter is taken: the pass searches its first points
// up to the maximum number of iterations.
TEST(RosenbrockDStepPass, GridOfMillionsOfStepsRunsToTheMaximum) {
    const auto dir = basin_small_copy("dstep-millions");
    const ProgramRun r = run_program(dir, pass_answers(9, "2000001", 3), ONE_THREAD);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("ERROR: number of steps"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("     0.500       0.000       1.000 2000001.000\n"), std::string::npos) << r.out;
    const auto lines = lines_of(read_file(dir / "output" / "opt.txt"));
    const std::size_t row0 = first_row(lines);
    ASSERT_LT(row0 + 6, lines.size());
    // FK at grid points 1 to 3: 0, 1/2000000 and 2/2000000, all 0.0000 in the row.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(lines[row0 + k].substr(lines[row0 + k].size() - 11), "     0.0000");
    EXPECT_EQ(lines[row0 + 4], "...end of optimization");
    EXPECT_EQ(lines[row0 + 6], "DStep optimization has reached maximum number of iterations.");
    fs::remove_all(dir);
}
