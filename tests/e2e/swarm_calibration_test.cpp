// Calibration passes of the built program on the fixture basin with the two particle swarms:
// the monitor rows (evaluation order, particle column), the closing lines, the front listing of
// the multi-objective swarm, and the same files with one thread as with all threads.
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

// Settings: specify 4 particles, keep seed and monitor file, confirm; 10 iterations.
const std::string FOUR_PARTICLES_TEN_ITERATIONS = "3\ny\n4\nn\nn\ny\n10\n";

// PSO: NSE of subbasin 1 and MSE of subbasin 2, weights 1 and 1.
const std::string PSO_PASS = CALIBRATION_SETUP + "5\n" + FK_EVERY_ZONE_0_TO_1 + "2\n1\n1\n0\n1\n8\n2\n0\n1\ny\n" + FOUR_PARTICLES_TEN_ITERATIONS;
// moPSO: the same two objectives (no weights); the choice from the front follows.
const std::string MOPSO_PASS = CALIBRATION_SETUP + "8\n" + FK_EVERY_ZONE_0_TO_1 + "2\n1\n1\n0\n8\n2\n0\ny\n" + FOUR_PARTICLES_TEN_ITERATIONS;

int field(const std::string& row, std::size_t at, std::size_t width) {
    return std::atoi(row.substr(at, width).c_str());
}

// A 1X,F10.4 field of a row; a field of asterisks (too large for it) as infinity.
double value_at(const std::string& row, std::size_t at) {
    const std::string f = row.substr(at, 11);
    return f.find('*') != std::string::npos ? HUGE_VAL : std::strtod(f.c_str(), nullptr);
}

// The monitor file without the clock times of its title and of the report.
std::string without_times(const std::string& monitor) {
    return without_time_stamp(monitor.substr(0, monitor.find("time of optimization:")));
}


}  // namespace

TEST(SwarmCalibration, PsoRowsInParticleOrderWithAnyNumberOfThreads) {
    std::string monitor[2];
    const std::string threads[2] = {ONE_THREAD, ""};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "one thread" : "all threads");
        const auto dir = basin_small_copy(t == 0 ? "pso-one" : "pso-all");
        const ProgramRun r = run_program(dir, PSO_PASS + SAVE_NOTHING_AND_QUIT, threads[t]);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        monitor[t] = read_file(dir / "output" / "opt.txt");
        const auto rows = method_rows(monitor[t]);
        ASSERT_EQ(rows.size(), 10u) << monitor[t];
        const int particles[10] = {2, 3, 4, 1, 2, 3, 4, 1, 2, 3};
        for (int n = 0; n < 10; ++n) {
            // step (I5), particle (1X,I5), OF_opt, OF_new, NSE, MSE, FK (1X,F10.4 each)
            ASSERT_EQ(rows[n].size(), 5u + 6 + 5 * 11) << rows[n];
            EXPECT_EQ(field(rows[n], 0, 5), n + 1);
            EXPECT_EQ(field(rows[n], 5, 6), particles[n]);
        }
        EXPECT_NE(monitor[t].find("...end of optimization\n\nPSO optimization has reached maximum number of iterations.\n"),
                  std::string::npos);
        // The optimized set of the report is the first evaluation with the smallest OF_new
        // (row 0 included): its OF_new, statistics and FK.
        const auto all = lines_of(monitor[t]);
        std::size_t row0 = 0;
        while (row0 < all.size() && all[row0] != "run of optimization...") ++row0;
        ASSERT_LT(row0 + 2, all.size());
        std::string best = all[row0 + 2];
        for (const auto& row : rows)
            if (value_at(row, 22) < value_at(best, 22)) best = row;
        EXPECT_EQ(report_line(monitor[t], "objective function:", " optimized:"), " optimized:" + best.substr(22, 33));
        EXPECT_EQ(report_line(monitor[t], "parameter values:", " optimized:"), " optimized:" + best.substr(55, 11));
        fs::remove_all(dir);
    }
    EXPECT_EQ(without_times(monitor[0]), without_times(monitor[1]));
}

TEST(SwarmCalibration, MopsoFrontAndChoiceWithAnyNumberOfThreads) {
    // A first pass ends at the choice (no answer left): the front is already in Pareto.txt.
    const auto probe = basin_small_copy("mopso-probe");
    const ProgramRun p = run_program(probe, MOPSO_PASS, ONE_THREAD);
    EXPECT_EQ(p.status, 1);
    const auto listing = lines_of(read_file(probe / "output" / "Pareto.txt"));
    ASSERT_GE(listing.size(), 3u);
    EXPECT_EQ(listing[0], " parameter sets of the Pareto front:");
    EXPECT_EQ(listing[1], "    #     NSE        MSE      FK          ");
    const int chosen = field(listing[2], 0, 5);
    fs::remove_all(probe);

    std::string monitor[2], pareto[2];
    const std::string threads[2] = {ONE_THREAD, ""};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "one thread" : "all threads");
        const auto dir = basin_small_copy(t == 0 ? "mopso-one" : "mopso-all");
        const ProgramRun r = run_program(dir, MOPSO_PASS + std::to_string(chosen) + "\n" + SAVE_NOTHING_AND_QUIT, threads[t]);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        monitor[t] = read_file(dir / "output" / "opt.txt");
        pareto[t] = read_file(dir / "output" / "Pareto.txt");
        const auto rows = method_rows(monitor[t]);
        ASSERT_EQ(rows.size(), 10u) << monitor[t];
        const int particles[10] = {2, 3, 4, 1, 2, 3, 4, 1, 2, 3};
        for (int n = 0; n < 10; ++n) {
            // step (I5), particle (1X,I5), NSE, MSE, FK (1X,F10.4 each): no combined columns
            ASSERT_EQ(rows[n].size(), 5u + 6 + 3 * 11) << rows[n];
            EXPECT_EQ(field(rows[n], 0, 5), n + 1);
            EXPECT_EQ(field(rows[n], 5, 6), particles[n]);
        }
        EXPECT_NE(
            monitor[t].find("...end of optimization\n\nmoPSO optimization has reached maximum number of iterations.\n"),
            std::string::npos);
        // Every listed row is a personal best that was evaluated: its statistics and its FK
        // appear together in a monitor row (or row 0 for the start set).
        const auto listed = lines_of(pareto[t]);
        for (std::size_t n = 2; n < listed.size() && !listed[n].empty(); ++n) {
            const std::string values = listed[n].substr(5);
            EXPECT_NE(monitor[t].find(values), std::string::npos) << listed[n];
        }
        // The chosen particle's personal best is the optimized set of the report.
        EXPECT_EQ(report_line(monitor[t], "parameter values:", " optimized:"), " optimized:" + listed[2].substr(27, 11));
        fs::remove_all(dir);
    }
    EXPECT_EQ(without_times(monitor[0]), without_times(monitor[1]));
    EXPECT_EQ(pareto[0], pareto[1]);
}

// More particles than a swarm holds are taken by the settings; the swarm then reads one line
// (the Enter key) and stops at its start, after the initial run and before any other.
TEST(SwarmCalibration, SwarmOfMoreThanAThousandParticlesStopsAtItsStart) {
    const std::string settings = "3\ny\n1001\nn\nn\ny\n10\n";
    const struct {
        const char* name;
        std::string pass;
        bool announced;  // moPSO writes the message on the console first
    } cases[] = {
        {"PSO", CALIBRATION_SETUP + "5\n" + FK_EVERY_ZONE_0_TO_1 + "1\n1\n1\n0\ny\n" + settings, false},
        {"moPSO", CALIBRATION_SETUP + "8\n" + FK_EVERY_ZONE_0_TO_1 + "1\n1\n1\n0\ny\n" + settings, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = basin_small_copy(std::string("swarm-1001-") + c.name);
        const ProgramRun r = run_program(dir, c.pass + "\n" + SAVE_NOTHING_AND_QUIT, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("ERROR: Number of particles too large!"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("ERROR: invalid number of particles"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" - number of particles:        1001\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(" ERROR: Number of particles too large!\n") != std::string::npos, c.announced) << r.out;
        // The monitor file holds row 0 and no evaluation of the method.
        const auto lines = lines_of(read_file(dir / "output" / "opt.txt"));
        const std::size_t row0 = first_row(lines);
        ASSERT_LT(row0, lines.size());
        EXPECT_EQ(lines[row0].substr(0, 5), "    0");
        EXPECT_TRUE(row0 + 1 == lines.size() || lines[row0 + 1].empty() || lines[row0 + 1].substr(0, 5) != "    1");
        fs::remove_all(dir);
    }
}
