// A calibration pass of the built program on the fixture basin up to its initial run: the monitor
// file holds the header and row 0, whose statistics are those of a single run with the same
// parameter file, and the file is the same with one thread as with all threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Set-up: all subbasins, the period as it stands, calibration, states and monthly temperatures
// from the parameter file. Pass: DDS, absolute modification; FK of every zone between 0 and 1;
// NSE of subbasin 1, MSE and BIAS of subbasin 2 with weights 1, 1 and 2; the default settings;
// no iteration. The answers after the method close the pass and quit.
const std::string CALIBRATION =
    CALIBRATION_SETUP +
    "3\n1\n"
    "1\n14\n-1\n0\n1\ny\n"
    "3\n1\n1\n0\n1\n8\n2\n0\n1\n10\n2\n0\n2\ny\n"
    "1\n0\n"
    "0\n4\n";

}  // namespace

TEST(CalibrationInitialRun, RowZeroHoldsTheStatisticsOfASingleRunWithAnyNumberOfThreads) {
    const auto single = basin_small_copy("calibration-single");
    const ProgramRun s = run_program(single, SINGLE_RUN, ONE_THREAD);
    ASSERT_EQ(s.status, 0) << s.err;

    std::string monitor[2];
    const std::string threads[2] = {ONE_THREAD, ""};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "one thread" : "all threads");
        const auto dir = basin_small_copy(t == 0 ? "calibration-one" : "calibration-all");
        const ProgramRun r = run_program(dir, CALIBRATION, threads[t]);
        ASSERT_NE(r.out.find("\n ##### Start of optimization #####\n"), std::string::npos) << r.out << r.err;
        monitor[t] = read_file(dir / "output" / "opt.txt");
        const auto lines = lines_of(monitor[t]);
        ASSERT_GE(lines.size(), 32u) << monitor[t];
        EXPECT_EQ(lines[17], " stat    sb  start   end   log   lag    lower    upper weight months...");
        EXPECT_EQ(lines[18].substr(0, 61), " NSE      1      1  8808     0     1     0.00 99999.00 0.2500");
        EXPECT_EQ(lines[19].substr(0, 61), " MSE      2      1  8808     0     1     0.00 99999.00 0.2500");
        EXPECT_EQ(lines[20].substr(0, 61), " BIAS     2      1  8808     0     1     0.00 99999.00 0.5000");
        EXPECT_EQ(lines[29], "run of optimization...");
        EXPECT_EQ(lines[30], " step     OF_opt     OF_new     NSE        MSE        BIAS     FK          ");
        const std::string& row0 = lines[31];
        ASSERT_EQ(row0.size(), 5u + 6 * 11) << row0;
        EXPECT_EQ(row0.substr(0, 5), "    0");
        const auto v = row_fields(row0, 5);
        // OF_opt and OF_new: the combination of the initial run, 0.25 (-NSE) + 0.25 MSE + 0.5 |BIAS|.
        EXPECT_EQ(v[0], v[1]);
        const double nse = statistic_of(single, 1, "NSE"), mse = statistic_of(single, 2, "MSE"),
                     bias = statistic_of(single, 2, "BIAS");
        ASSERT_TRUE(std::isfinite(nse) && std::isfinite(mse) && std::isfinite(bias));
        EXPECT_NEAR(v[2], nse, 0.6e-4);
        EXPECT_NEAR(v[3], mse, 0.6e-4 + 1e-6 * std::fabs(mse));
        EXPECT_NEAR(v[4], bias, 0.6e-4);
        EXPECT_NEAR(v[0], 0.25 * -nse + 0.25 * mse + 0.5 * std::fabs(bias), 2e-4);
        EXPECT_EQ(v[5], 0.5);  // the mean field capacity of the parameter file
        fs::remove_all(dir);
    }
    // Only the title line and the time block of the result report carry the clock time.
    const auto without_times = [](const std::string& m) {
        return without_time_stamp(m.substr(0, m.find("time of optimization:")));
    };
    EXPECT_EQ(without_times(monitor[0]), without_times(monitor[1]));
    EXPECT_TRUE(has_time_stamp(lines_of(monitor[0])[0]));
    fs::remove_all(single);
}
