// A DDS calibration of the built program on the fixture basin, driven by an answer file: the
// monitor file holds row 0 and one row per iteration, the closing lines and the result report;
// the rows are the same with one thread and with all; the save options write their files, and
// the saved parameter file, read back by a single run, gives the statistics of the best row.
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

constexpr int ITERATIONS = 5;

// Set-up: all subbasins, the period as it stands, calibration, states and monthly temperatures
// from the parameter file. Pass: DDS, absolute modification, FK of every zone between 0.2 and
// 0.8 (0.5 in the file); NSE of subbasin 1 with the default options; default settings; five
// iterations. Save and print: parameter file, runoff file, statistics file; then quit.
const std::string CALIBRATION =
    CALIBRATION_SETUP +
    "3\n1\n"
    "1\n14\n-1\n0.2\n0.8\ny\n"
    "1\n1\n1\n0\ny\n"
    "1\n5\n"
    "1\nbest_parameters.txt\n3\nbest_runoff.txt\n5\nbest_stats.txt\n0\n4\n";

// The first line equal to `line` from index `from` on; lines.size() when there is none.
std::size_t index_of(const std::vector<std::string>& lines, const std::string& line, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return lines.size();
}

}  // namespace

TEST(DdsCalibration, AnswerFileRunsRowsReportSavedFilesAndReadBack) {
    std::string monitor[2];
    fs::path kept;
    const std::string threads[2] = {ONE_THREAD, ""};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "one thread" : "all threads");
        const auto dir = basin_small_copy(t == 0 ? "dds-one" : "dds-all");
        const ProgramRun r = run_program(dir, CALIBRATION, threads[t]);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(count_of(r.out, "run model with best parameter values..."), 1u);
        monitor[t] = read_file(dir / "output" / "opt.txt");
        if (t == 0) kept = dir; else fs::remove_all(dir);
    }
    // Only the title line and the times of the report depend on the clock.
    const auto report_times = [](const std::string& m) { return without_time_stamp(m.substr(0, m.find("time of optimization:"))); };
    EXPECT_EQ(report_times(monitor[0]), report_times(monitor[1]));

    const auto lines = lines_of(monitor[0]);
    const std::size_t head = index_of(lines, " step     OF_opt     OF_new     NSE      FK          ");
    ASSERT_LT(head, lines.size()) << monitor[0];
    // Row 0 and one row per iteration, numbered 0..m; OF_opt is the best OF_new of the rows above.
    double best = 0.0, best_nse = 0.0, best_fk = 0.0;
    for (int k = 0; k <= ITERATIONS; ++k) {
        const std::string& row = lines[head + 1 + static_cast<std::size_t>(k)];
        ASSERT_EQ(row.size(), 5u + 4 * 11) << row;
        EXPECT_EQ(std::atoi(row.substr(0, 5).c_str()), k) << row;
        const auto v = row_fields(row, 5);
        if (k == 0) best = v[1];
        EXPECT_EQ(v[0], best) << row;
        EXPECT_NEAR(v[1], -v[2], 1e-4) << "OF_new is -NSE";
        EXPECT_GE(v[3], 0.2);
        EXPECT_LE(v[3], 0.8);
        if (k == 0) {
            EXPECT_EQ(v[3], 0.5);
        }
        if (k == 0 || v[1] < best) best = v[1], best_nse = v[2], best_fk = v[3];
    }
    EXPECT_EQ(lines[head + 2 + ITERATIONS], "...end of optimization");
    EXPECT_EQ(lines[head + 3 + ITERATIONS], "");
    EXPECT_EQ(lines[head + 4 + ITERATIONS], "DDS optimization has reached maximum number of iterations.");

    // The report after the closing lines (the header has an objective block of its own): the
    // best row's values as "optimized", row 0's as "initial".
    const std::size_t objective = index_of(lines, "objective function:", head);
    ASSERT_LT(objective, lines.size());
    EXPECT_EQ(lines[objective + 1], " statistic:     OF         NSE   ");
    const auto initial = row_fields(lines[objective + 2], 11), optimized = row_fields(lines[objective + 3], 11);
    ASSERT_EQ(optimized.size(), 2u);
    EXPECT_EQ(lines[objective + 2].substr(0, 11), "   initial:");
    EXPECT_EQ(lines[objective + 3].substr(0, 11), " optimized:");
    EXPECT_EQ(initial[0], row_fields(lines[head + 1], 5)[1]);
    EXPECT_EQ(optimized[0], best);
    EXPECT_EQ(optimized[1], best_nse);
    const std::size_t parameters = index_of(lines, "parameter values:", objective);
    ASSERT_LT(parameters, lines.size());
    EXPECT_EQ(lines[parameters + 1], " parameter:   FK          ");
    EXPECT_EQ(row_fields(lines[parameters + 2], 11), std::vector<double>{0.5});
    EXPECT_EQ(row_fields(lines[parameters + 3], 11), std::vector<double>{best_fk});
    const std::size_t times = index_of(lines, "time of optimization:", objective);
    ASSERT_LT(times, lines.size());
    EXPECT_EQ(lines[times + 1].substr(0, 13), " start time: ");
    EXPECT_EQ(lines[times + 3].substr(0, 13), "   duration: ");

    // The save options wrote their files.
    for (const char* f : {"best_parameters.txt", "best_runoff.txt", "best_stats.txt"})
        EXPECT_TRUE(fs::exists(kept / "output" / f)) << f;

    // The saved parameter file, read by a single run, gives the best row's NSE (its values have
    // four decimals, as the row's).
    const auto again = basin_small_copy("dds-readback");
    fs::copy_file(kept / "output" / "best_parameters.txt", again / "input" / "best_parameters.txt");
    set_default(again, "PARAFILE", "best_parameters.txt");
    const ProgramRun single = run_program(again, SINGLE_RUN, ONE_THREAD);
    ASSERT_EQ(single.status, 0) << single.out << single.err;
    EXPECT_NEAR(statistic_of(again, 1, "NSE"), best_nse, 1.5e-4);
    fs::remove_all(again);
    fs::remove_all(kept);
}

TEST(DdsCalibration, RepeatedPassFromTheRestoredSetGivesTheSameRows) {
    // The pass of the test above without saving, then "restore old parameter values and
    // continue" and the same pass again, then quit.
    const std::string pass =
        "3\n1\n"
        "1\n14\n-1\n0.2\n0.8\ny\n"
        "1\n1\n1\n0\ny\n"
        "1\n5\n"
        "0\n";
    const auto dir = basin_small_copy("dds-repeat");
    const ProgramRun r = run_program(dir, CALIBRATION_SETUP + pass + "3\n" + pass + "4\n", ONE_THREAD);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The rows on the console: the lines after each column header up to the end line.
    const auto lines = lines_of(r.out);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != " step     OF_opt     OF_new     NSE      FK          ") continue;
        rows.emplace_back();
        for (std::size_t k = i + 1; k < lines.size() && lines[k] != "...end of optimization"; ++k)
            if (lines[k].size() == 5u + 4 * 11) rows.back().push_back(lines[k]);
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), static_cast<std::size_t>(ITERATIONS + 1));
    EXPECT_EQ(rows[0], rows[1]);
    fs::remove_all(dir);
}
