// Calibration passes of the built program on the fixture basin whose bounds, taken as typed, let
// candidates put zone values where the model's formulas are not defined: such a candidate is not
// run (" run not made: ..." in place of the lines of a model run, NaN in its row), the pass goes on
// to its end, and no method hands such a set back: the grid search keeps a set it ran, moPSO
// refuses a particle whose personal best was not run, and the Monte Carlo run file of a run not
// made holds NaN, never the snow of another run or of an earlier pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "control/format_text.hpp"
#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

const int STEPS = 8808;  // time steps of the fixture's period
const std::string PROMPT = "select \"best\" parameter set of Pareto front [#]: ";

}  // namespace

// The grid search over the largest interception storage of every zone and month (absolute, bounds
// -1 and 3 about the mean 2.0417 of the file's 1 to 3 mm) and over the surface-runoff constant
// (relative, bounds -10 and 20 about the mean 10): the grid points that move a zone's value below
// its range are not run, the others are, and the best set is one that was run.
TEST(RunsNotMade, GridSearchSkipsThePointsTheModelCannotRun) {
    struct Case {
        const char* name;
        const char* method_and_parameter;  // modification method; one parameter: ID, all elements
        const char* bounds_and_steps;
        std::vector<bool> run;  // per grid point
        const char* fault;
        std::vector<const char*> optimized;  // the values the best set may hold
    };
    const Case cases[] = {
        {"interception, absolute", "1\n1\n55\n-1\n", "-1\n3\n5\n", {false, false, false, true, true},
         "of INTMAX in subbasin 1, zone 1, month 1 must not be negative",
         {" optimized:     2.0417", " optimized:     2.0000", " optimized:     3.0000"}},
        {"surface runoff, relative", "2\n1\n34\n-1\n", "-10\n20\n4\n", {false, false, true, true},
         "of TAB1 in subbasin 1, zone 1 must be above 0", {" optimized:    10.0000", " optimized:    20.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = basin_small_copy("grid-not-run");
        const std::string answers = CALIBRATION_SETUP + "9\n" + c.method_and_parameter + c.bounds_and_steps + "y\n" +
                                    "1\n1\n1\n0\ny\n" + "1\n20\n" + SAVE_NOTHING_AND_QUIT;
        const ProgramRun r = run_program(dir, answers, ONE_THREAD);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
        const std::string monitor = read_file(dir / "output" / "opt.txt");
        const auto rows = method_rows(monitor);
        ASSERT_EQ(rows.size(), c.run.size()) << monitor;
        std::size_t not_run = 0;
        for (std::size_t n = 0; n < rows.size(); ++n) {
            SCOPED_TRACE(rows[n]);
            // step, OF_opt, OF_new, NSE, the parameter: OF_new and NSE are NaN for a point not run.
            const std::vector<double> v = row_fields(rows[n], 5);
            ASSERT_EQ(v.size(), 4u);
            EXPECT_EQ(std::isnan(v[1]), !c.run[n]);
            EXPECT_EQ(std::isnan(v[2]), !c.run[n]);
            if (!c.run[n]) ++not_run;
        }
        EXPECT_EQ(count_of(r.out, " run not made: the value "), not_run);
        EXPECT_EQ(count_of(r.out, std::string(c.fault) + "\n"), not_run) << r.out;
        EXPECT_NE(monitor.find("DStep optimization has finished all loops\n"), std::string::npos);
        const std::string optimized = report_line(monitor, "parameter values:", " optimized:");
        bool one_of = false;
        for (const char* o : c.optimized) one_of = one_of || optimized == o;
        EXPECT_TRUE(one_of) << optimized;
        fs::remove_all(dir);
    }
}

// moPSO over the field capacity with bounds 0.27 and 1000: particles 2 and 3 start at random
// above 1 and are not run, so their personal bests are runs not made. The front lists the start
// set alone; particles 2 and 3 are refused at the choice, and the start set is taken.
TEST(RunsNotMade, MopsoRefusesAParticleWhosePersonalBestWasNotRun) {
    const auto dir = basin_small_copy("mopso-not-run");
    const std::string answers = CALIBRATION_SETUP + "8\n1\n1\n14\n-1\n0.27\n1000\ny\n" + "2\n1\n1\n0\n8\n2\n0\ny\n" +
                                "3\ny\n3\nn\nn\ny\n2\n" + "2\n3\n4\n1\n" + SAVE_NOTHING_AND_QUIT;
    const ProgramRun r = run_program(dir, answers, ONE_THREAD);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string monitor = read_file(dir / "output" / "opt.txt");
    const auto rows = method_rows(monitor);
    ASSERT_EQ(rows.size(), 2u) << monitor;
    for (const std::string& row : rows) {
        const std::vector<double> v = row_fields(row, 11);  // NSE, MSE, FK
        ASSERT_EQ(v.size(), 3u) << row;
        EXPECT_TRUE(std::isnan(v[0])) << row;
        EXPECT_TRUE(std::isnan(v[1])) << row;
        EXPECT_GT(v[2], 1.0) << row;
    }
    EXPECT_EQ(count_of(r.out, " run not made: the value "), 2u) << r.out;
    const auto listing = lines_of(read_file(dir / "output" / "Pareto.txt"));
    ASSERT_GE(listing.size(), 3u);
    EXPECT_EQ(listing[2].substr(0, 5), "    1");
    EXPECT_TRUE(listing.size() == 3 || listing[3].empty());
    const std::string not_made = " Error: the personal best of this particle is a run that was not made\n";
    EXPECT_NE(r.out.find(PROMPT + not_made + "\n" + PROMPT + not_made + "\n" + PROMPT +
                         " Error: IB must be between 1 and           3\n\n" + PROMPT + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(report_line(monitor, "parameter values:", " optimized:"), " optimized:     0.5000");
    fs::remove_all(dir);
}

// Monte Carlo over the field capacity with bounds 0.27 and 1000: every draw lies above 1 and is
// not run. Each run still has its run file, of the same lines with every value NaN, replacing the
// file of an earlier pass under its number; no such run enters the front, which keeps the start set.
TEST(RunsNotMade, MonteCarloRunFileOfARunNotMadeHoldsNaN) {
    const auto dir = basin_small_copy("monte-carlo-not-run");
    fs::create_directories(dir / "output" / "res");
    write_file(dir / "output" / "res" / "MC_var_00002.txt", "ND SHGEB_0001\n     1        5.0\n");
    const std::string answers = CALIBRATION_SETUP + "2\n1\n1\n14\n-1\n0.27\n1000\ny\n" +
                                "2\n1\n1\n0\n1\n8\n2\n0\n3\ny\n" + "1\n3\n" + "1\n" + SAVE_NOTHING_AND_QUIT;
    const ProgramRun r = run_program(dir, answers, ONE_THREAD);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, " run not made: the value "), 3u) << r.out;
    std::string nan_row_end;
    for (int k = 0; k < 2; ++k) {
        talven::fmt::put_x(nan_row_end, 1);
        talven::fmt::put_f(nan_row_end, std::numeric_limits<float>::quiet_NaN(), 10, 1);
    }
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const auto lines = lines_of(read_file(dir / "output" / "res" / ("MC_var_" + talven::fmt::im(run, 5, 5) + ".txt")));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(STEPS + 1));
        EXPECT_EQ(lines[0], "ND SHGEB_0001 SHGEB_0002");
        for (int nd = 1; nd <= STEPS; ++nd)
            ASSERT_EQ(lines[static_cast<std::size_t>(nd)], talven::fmt::i(nd, 6) + nan_row_end);
    }
    const std::string monitor = read_file(dir / "output" / "opt.txt");
    const auto rows = method_rows(monitor);
    ASSERT_EQ(rows.size(), 3u) << monitor;
    for (const std::string& row : rows) EXPECT_EQ(row.substr(5, 6), "     1") << row;  // the archive: the start set
    EXPECT_EQ(report_line(monitor, "parameter values:", " optimized:"), " optimized:     0.5000");
    fs::remove_all(dir);
}
