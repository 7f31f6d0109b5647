// A shuffled complex evolution pass of the built program on the fixture basin: the monitor rows,
// the end lines and "output/sceout.txt" are the same with one thread as with all threads, and
// the report's start and final points agree with the monitor rows.
#include <gtest/gtest.h>

#include <algorithm>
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
// from the parameter file. Pass: SCE, absolute modification; FK of every zone between 0 and 1;
// NSE of subbasin 1 with weight 1; the default settings (3 complexes, PECNTO 0.001, seed 1976);
// at most 12 model runs: 8 fill the population of 9 points, 4 more are made in loop 1. Then the save and print menu is left and the program quits.
const std::string SCE_PASS =
    CALIBRATION_SETUP +
    "4\n1\n"
    "1\n14\n-1\n0\n1\ny\n"
    "1\n1\n1\n0\ny\n"
    "1\n12\n"
    "0\n4\n";

// A monitor field (F10.4); a value too wide for it (asterisks) counts as larger than any other.
double field_value(const std::string& field) {
    if (field.find('*') != std::string::npos) return HUGE_VAL;
    return std::strtod(field.c_str(), nullptr);
}

// The line that follows the first line equal to `heading`, counted `after` lines further.
std::string line_after(const std::vector<std::string>& lines, const std::string& heading, std::size_t after) {
    for (std::size_t i = 0; i + after < lines.size(); ++i)
        if (lines[i] == heading) return lines[i + after];
    return "";
}

}  // namespace

TEST(SceCalibration, SameRowsAndReportWithAnyNumberOfThreads) {
    std::string monitor[2], report[2];
    const std::string threads[2] = {ONE_THREAD, ""};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "one thread" : "all threads");
        const auto dir = basin_small_copy(t == 0 ? "sce-one" : "sce-all");
        const ProgramRun r = run_program(dir, SCE_PASS, threads[t]);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("\n  ***  Evolution Loop Number            0\n"), std::string::npos);
        EXPECT_NE(r.out.find("...end of optimization\n\nSCE optimization has reached maximum number of iterations.\n"),
                  std::string::npos)
            << r.out;
        monitor[t] = read_file(dir / "output" / "opt.txt");
        report[t] = read_file(dir / "output" / "sceout.txt");
        fs::remove_all(dir);
    }
    // The monitor files agree but for the clock times: the title's time stamp and the times of
    // the report block at the end.
    auto without_clock = [](const std::string& text) {
        return without_time_stamp(text.substr(0, text.find("\ntime of optimization:\n")));
    };
    EXPECT_EQ(without_clock(monitor[0]), without_clock(monitor[1]));
    EXPECT_NE(monitor[0].find("\ntime of optimization:\n"), std::string::npos);
    EXPECT_EQ(report[0], report[1]);

    // Monitor rows 0 to 12 (step, OF_opt, OF_new, NSE, FK), then the end lines.
    const auto lines = lines_of(monitor[0]);
    std::size_t row0 = 0;
    while (row0 < lines.size() && lines[row0].rfind("    0 ", 0) != 0) ++row0;
    ASSERT_LT(row0 + 15, lines.size()) << monitor[0];
    double best = 1e30, best_fk = 0.0;
    for (int k = 0; k <= 12; ++k) {
        const std::string& row = lines[row0 + static_cast<std::size_t>(k)];
        ASSERT_EQ(row.size(), 5u + 4 * 11) << row;
        EXPECT_EQ(std::atoi(row.substr(0, 5).c_str()), k);
        const double of_new = field_value(row.substr(16, 11));
        const double fk = field_value(row.substr(38, 11));
        EXPECT_GE(fk, 0.0);
        EXPECT_LE(fk, 1.0);
        if (of_new < best) {
            best = of_new;
            best_fk = fk;
        }
    }
    EXPECT_EQ(lines[row0 + 13], "...end of optimization");
    EXPECT_EQ(lines[row0 + 14], "");
    EXPECT_EQ(lines[row0 + 15], "SCE optimization has reached maximum number of iterations.");

    // The report: start point = row 0 (value and FK 0.5), final point = the best row, and the
    // end by the maximum of 12 runs in loop 1.
    const auto rep = lines_of(report[0]);
    const double start_value = field_value(lines[row0].substr(16, 11));
    const std::string start = line_after(rep, "*** PRINT THE INITIAL POINT AND ITS CRITERION VALUE ***", 3);
    ASSERT_EQ(start.size(), 20u) << report[0];
    EXPECT_NEAR(std::atof(start.substr(0, 10).c_str()), start_value, 0.006 * std::fabs(start_value) + 1e-9);
    EXPECT_EQ(start.substr(10), "     0.500");
    const std::string final_point = line_after(rep, "*** PRINT THE FINAL PARAMETER ESTIMATE AND ITS CRITERION VALUE ***", 3);
    ASSERT_EQ(final_point.size(), 20u) << report[0];
    EXPECT_NEAR(std::atof(final_point.substr(0, 10).c_str()), best, 0.006 * std::fabs(best) + 1e-9);
    EXPECT_NEAR(std::atof(final_point.substr(10).c_str()), best_fk, 0.0006);
    EXPECT_NE(report[0].find(" *** OPTIMIZATION SEARCH TERMINATED BECAUSE THE LIMIT ON THE MAXIMUM\n"
                             "     NUMBER OF TRIALS    12 EXCEEDED.  SEARCH WAS STOPPED AT\n"),
              std::string::npos)
        << report[0];
    EXPECT_NE(report[0].find("\n    0     8       3"), std::string::npos) << report[0];  // 9 points: 8 runs
    EXPECT_NE(report[0].find("\n    1    12       3"), std::string::npos) << report[0];
    EXPECT_NE(report[0].find(" IN SHUFFLING LOOP   1 ***\n"), std::string::npos) << report[0];
}

// A symbolic link in place of the SCE report (to a full device): refused, naming it, when the
// search opens the report, before any evaluation; the program stops with status 1 and the device is
// never written. (A report that cannot be written on a full disk is recorded and the calibration
// goes on, as tests/control/whole_output_file_test.cpp shows for every file of its kind.)
TEST(SceCalibration, ReportThatIsALinkIsRefused) {
    const auto dir = basin_small_copy("sce-report-link");
    fs::create_symlink("/dev/full", dir / "output" / "sceout.txt");
    const ProgramRun r = run_program(dir, SCE_PASS, ONE_THREAD);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out.find("Options for save and print"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("ERROR: the result file \"output/sceout.txt\" is a symbolic link"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("ERROR: cannot create the file \"output/sceout.txt\""), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "output" / "sceout.txt"));
    fs::remove_all(dir);
}
