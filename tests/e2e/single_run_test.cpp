// Whole single runs of the built program on the example basin (one subbasin of five zones, daily
// steps over 34 years) and on the fixture basin (two subbasins, glacier, lake, diversion,
// additional inflow, hourly steps over a year, grid files): every output level, run mode 2, a
// start from the state file of an earlier run, and the same files with one thread as with many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

struct Basin {
    const char* name;
    std::function<fs::path(const std::string&)> copy;
    std::string runoff, stats;                   // names of the runoff and statistics files
    int subbasins;                               // all simulated
    std::vector<std::string> snapshots;          // zone snapshot tables of level 3 with OUTCONTROL 2
    std::string start, split_end, split_start, end;  // period, and where the state-file run splits it
    std::size_t settle;  // steps after a start from the state file until the routing has refilled
    bool grids;
};

const Basin EXAMPLE{"example", example_copy, "runoff_01031500.txt", "stats_01031500.txt", 1,
                    // last spin-up step (step 365: 30 September 1981) and the last step
                    {"output_19810009003000000000.txt", "output_20140009003000000000.txt"},
                    "1980 10 1 0 0", "1997 9 30 0 0", "1997 10 1 0 0", "2014 9 30 0 0", 10, false};
const Basin FIXTURE{"basin_small", basin_small_copy, "runoff.txt", "stats.txt", 2,
                    // no spin-up: the first and the last step
                    {"output_20000010000100000000.txt", "output_20010010000200230000.txt"},
                    "2000 10 1 0 0", "2001 3 31 23 0", "2001 4 1 0 0", "2001 10 2 23 0", 72, true};

// The result files of a run mode 0 run at an output level (grid files aside).
std::set<std::string> files_of_level(const Basin& b, int level) {
    std::set<std::string> f = {"parameters.txt", "topology.txt", b.runoff, b.stats, "TALVEN.runoffB", "statevar.dmp"};
    if (level >= 1)
        f.insert({"TALVEN.prec", "TALVEN.plus", "TALVEN.plus1", "TALVEN.precB", "TALVEN.plusB", "TALVEN.plus1B"});
    if (level >= 2) f.insert({"TalReg_mm.runoffB", "var_MET.txt", "var_glac.txt", "monthly_variables.txt"});
    if (level >= 3) {
        f.insert({"rundepth.txt", "monitor.txt", "long-term_seasonal_means.txt", "long-term_annual_means.txt"});
        for (int NB = 1; NB <= b.subbasins; ++NB) {
            char name[32];
            std::snprintf(name, sizeof name, "monitor_sb%04d.txt", NB);
            f.insert(name);
        }
        for (const char* t : {"00_avg_Year", "01_avg_Jan", "02_avg_Feb", "03_avg_Mar", "04_avg_Apr", "05_avg_May",
                              "06_avg_Jun", "07_avg_Jul", "08_avg_Aug", "09_avg_Sep", "10_avg_Oct", "11_avg_Nov",
                              "12_avg_Dec", "13_avg_Winter", "14_avg_Spring", "15_avg_Summer", "16_avg_Fall"})
            f.insert(std::string(t) + ".txt");
        f.insert(b.snapshots.begin(), b.snapshots.end());
    }
    return f;
}

std::set<std::string> without_grids(const std::set<std::string>& names) {
    std::set<std::string> s;
    for (const auto& n : names)
        if (n.rfind("grid/", 0) != 0) s.insert(n);
    return s;
}

// Grid files per grid folder.
std::vector<int> grid_files_per_folder(const fs::path& dir) {
    std::vector<int> counts;
    for (const char* f : GRID_FOLDERS) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir / "output" / "grid" / f)) n += e.is_regular_file() ? 1 : 0;
        counts.push_back(n);
    }
    return counts;
}

// A normal end: exit status 0, nothing on standard error, the end block and "end of program".
void expect_normal_end(const ProgramRun& r, const std::string& what) {
    EXPECT_EQ(r.status, 0) << what << "\n" << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(r.err, "") << what;
    EXPECT_NE(r.out.find(" #### End of program ####\n"), std::string::npos) << what;
    const auto end = r.out.rfind(" end of program\n");
    EXPECT_NE(end, std::string::npos) << what;
    if (end != std::string::npos) {
        EXPECT_EQ(r.out.find_first_not_of("\n", end + 16), std::string::npos) << what << ": output after the end";
    }
}

// A single run of the basin at an output level: every file of the level, no file of a higher
// level; the simulation, and so the runoff file, is the same at every level.
void check_output_levels(const Basin& b) {
    std::string runoff_level_0;
    for (int level = 0; level <= 3; ++level) {
        const std::string what = std::string(b.name) + " level " + std::to_string(level);
        const auto dir = b.copy(std::string(b.name) + "-level" + std::to_string(level));
        set_default(dir, "OUTPUTTYPE", std::to_string(level));
        if (level == 3) set_default(dir, "OUTCONTROL", "2");  // snapshots and zone-mean tables too
        const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
        expect_normal_end(r, what);
        EXPECT_NE(r.out.find(" %%%%%%%%%%%%%%% run model %%%%%%%%%%%%%%%\n"), std::string::npos) << what;
        EXPECT_NE(r.out.find(" save state-variables to statevar.dmp"), std::string::npos) << what;
        EXPECT_EQ(without_grids(output_names(dir)), files_of_level(b, level)) << what;
        if (b.grids) {
            EXPECT_EQ(grid_files_per_folder(dir), std::vector<int>(12, 3)) << what;  // steps 1 to 3
        }

        const std::string runoff = without_time_stamp(read_file(dir / "output" / b.runoff));
        if (level == 0) {
            runoff_level_0 = runoff;
            // The model ran: its mean discharge over the evaluated steps is of the size of the
            // observed mean, not zero and not off by a unit factor. The example's observations are
            // the gauge's (a basin that loses less than half of its precipitation to
            // evapotranspiration); the fixture's are of the size its forcing gives (about 880 mm
            // of rain a year on the 40 km2 above the first outlet: about 1 m3/s).
            for (int NB = 1; NB <= b.subbasins; ++NB) {
                const double msim = statistic_of(dir, NB, "MSIM"), mobs = statistic_of(dir, NB, "MOBS");
                EXPECT_GT(mobs, 0.0) << what;
                EXPECT_GT(msim, 0.5 * mobs) << what << " subbasin " << NB;
                EXPECT_LT(msim, 2.0 * mobs) << what << " subbasin " << NB;
            }
        } else {
            EXPECT_TRUE(runoff == runoff_level_0) << what << ": runoff file differs from level 0";
        }
        fs::remove_all(dir);
    }
}

}  // namespace

TEST(SingleRun, ExampleAtEveryOutputLevel) { check_output_levels(EXAMPLE); }

TEST(SingleRun, FixtureBasinAtEveryOutputLevel) { check_output_levels(FIXTURE); }

// A period of one step (its start date is its end date): at every output level the run ends
// normally with the files of the level. The step lasts a day; the statistics are those of one
// value: the observation is its own mean, so NSE and PDIFF (its one peak) are minus infinity where
// the simulation differs from it, and MOBS is that observation.
TEST(SingleRun, APeriodOfOneStepAtEveryOutputLevel) {
    for (const Basin* b : {&EXAMPLE, &FIXTURE}) {
        for (int level = 0; level <= 3; ++level) {
            const std::string what = std::string(b->name) + " level " + std::to_string(level);
            const auto dir = b->copy(std::string(b->name) + "-one-step-level" + std::to_string(level));
            set_default(dir, "OUTPUTTYPE", std::to_string(level));
            set_default(dir, "SPINUP", "0");
            for (const char* key : {"STARTDATE", "ENDDATE"}) set_default(dir, key, b->split_start);
            const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
            expect_normal_end(r, what);
            EXPECT_NE(r.out.find(" save state-variables to statevar.dmp"), std::string::npos) << what;
            for (int NB = 1; NB <= b->subbasins; ++NB) {
                const double mobs = statistic_of(dir, NB, "MOBS"), msim = statistic_of(dir, NB, "MSIM");
                EXPECT_GT(mobs, 0.0) << what << " subbasin " << NB;
                ASSERT_NE(msim, mobs) << what << " subbasin " << NB;
                EXPECT_EQ(statistic_of(dir, NB, "NSE"), -INFINITY) << what << " subbasin " << NB;
                EXPECT_EQ(statistic_of(dir, NB, "PDIFF"), -INFINITY) << what << " subbasin " << NB;
            }
            fs::remove_all(dir);
        }
    }
}

// Run mode 2 (answer 3 in the run-mode menu): no further questions, no banner, no step outputs,
// no grids and no state file; the same discharge as a run mode 0 run.
TEST(SingleRun, RunModeTwoWritesNoStepOutputs) {
    for (const Basin* b : {&EXAMPLE, &FIXTURE}) {
        const auto single = b->copy(std::string(b->name) + "-mode0");
        const auto mode2 = b->copy(std::string(b->name) + "-mode2");
        for (const auto& dir : {single, mode2}) set_default(dir, "OUTPUTTYPE", "2");
        expect_normal_end(run_program(single, SINGLE_RUN, ONE_THREAD), b->name);
        const ProgramRun r = run_program(mode2, RUN_MODE_2, ONE_THREAD);
        expect_normal_end(r, std::string(b->name) + " run mode 2");
        EXPECT_EQ(r.out.find("statevariables from parameterfile"), std::string::npos) << b->name;
        EXPECT_EQ(r.out.find("run model %%%"), std::string::npos) << b->name;
        EXPECT_EQ(r.out.find("save state-variables"), std::string::npos) << b->name;
        EXPECT_EQ(without_grids(output_names(mode2)),
                  (std::set<std::string>{"parameters.txt", "topology.txt", b->runoff, b->stats, "TALVEN.runoffB"}))
            << b->name;
        if (b->grids) {
            EXPECT_EQ(grid_files_per_folder(mode2), std::vector<int>(12, 0)) << b->name;
        }
        EXPECT_TRUE(read_file(mode2 / "output" / "TALVEN.runoffB") == read_file(single / "output" / "TALVEN.runoffB"))
            << b->name;
        EXPECT_TRUE(without_time_stamp(read_file(mode2 / "output" / b->runoff)) ==
                    without_time_stamp(read_file(single / "output" / b->runoff)))
            << b->name;
        fs::remove_all(single);
        fs::remove_all(mode2);
    }
}

// A run split in two: the first part writes output/statevar.dmp, which is copied to input/, and
// the second part starts from it (answer 2 in the state menu). The second part continues the
// whole run: its discharge follows that of an unbroken run over the whole period, up to the
// rounding of the states to four decimals in the file, while a start of the second part from the
// initial states of the parameter file does not. The own runoff of a zone's last step, which
// enters the routing reservoir after the lag in the next step, is not a state of the file (the
// routing starts every run without it), so the first steps of the second part carry less water
// until the routing reservoirs have refilled: a few times the travel time through the routing
// reservoirs (example: two reservoirs of 12 h at daily steps; fixture: five of 5 h at hourly steps).
TEST(SingleRun, StartFromTheStateFileOfAnEarlierRun) {
    for (const Basin* b : {&EXAMPLE, &FIXTURE}) {
        const std::string name = b->name;
        const auto whole = b->copy(name + "-whole");
        const auto first = b->copy(name + "-first");
        const auto second = b->copy(name + "-second");
        const auto fresh = b->copy(name + "-fresh");
        expect_normal_end(run_program(whole, single_run_over(b->start, b->end, 1), ONE_THREAD), name + " whole");
        expect_normal_end(run_program(first, single_run_over(b->start, b->split_end, 1), ONE_THREAD),
                          name + " first part");

        // The date line names the last step of the first part.
        const std::string state = read_file(first / "output" / "statevar.dmp");
        int y, m, d, h, mi;
        ASSERT_EQ(std::sscanf(state.c_str(), " statevar-date:%d %d %d %d %d", &y, &m, &d, &h, &mi), 5) << name;
        EXPECT_EQ(std::to_string(y) + " " + std::to_string(m) + " " + std::to_string(d) + " " + std::to_string(h) +
                      " " + std::to_string(mi),
                  b->split_end)
            << name;

        fs::copy_file(first / "output" / "statevar.dmp", second / "input" / "statevar.dmp");
        const ProgramRun r = run_program(second, single_run_over(b->split_start, b->end, 2), ONE_THREAD);
        expect_normal_end(r, name + " second part");
        EXPECT_NE(r.out.find(" load statevariables from statevar.dmp"), std::string::npos) << name;
        EXPECT_NE(r.out.find(" NB, IZ fertig\n"), std::string::npos) << name;
        EXPECT_NE(r.out.find(" NB,IZ, NKL fertig\n"), std::string::npos) << name;
        expect_normal_end(run_program(fresh, single_run_over(b->split_start, b->end, 1), ONE_THREAD),
                          name + " fresh start");

        const RunoffSeries all = read_runoff_binary(whole), cont = read_runoff_binary(second),
                           restart = read_runoff_binary(fresh);
        ASSERT_EQ(all.subbasins, b->subbasins) << name;
        ASSERT_EQ(cont.dates.size(), restart.dates.size()) << name;
        ASSERT_GT(cont.dates.size(), 100u) << name;
        const std::size_t offset = all.dates.size() - cont.dates.size();
        ASSERT_EQ(all.dates[offset], cont.dates.front()) << name;
        for (int k = 0; k < b->subbasins; ++k) {
            double mean = 0, continued = 0, restarted = 0;
            for (std::size_t s = b->settle; s < cont.dates.size(); ++s) {
                const double q = all.qsim[offset + s][k];
                mean += q / static_cast<double>(cont.dates.size() - b->settle);
                continued = std::max(continued, std::abs(cont.qsim[s][k] - q));
                restarted = std::max(restarted, std::abs(restart.qsim[s][k] - q));
            }
            ASSERT_GT(mean, 0.0) << name;
            // States to 4 decimals of a millimetre: the discharge stays within a thousandth of
            // the mean discharge of the unbroken run.
            EXPECT_LT(continued, 1e-3 * mean) << name << " subbasin " << k + 1;
            EXPECT_GT(restarted, 1e-2 * mean) << name << " subbasin " << k + 1;
        }
        for (const auto& dir : {whole, first, second, fresh}) fs::remove_all(dir);
    }
}

// One thread and many give the same result files, byte for byte (the runoff, statistics and
// runoff-depth files after dropping their time-stamp lines): every output level-3 file, the
// state file and the grids. The run with many threads has four, an uneven share of five zones,
// whose waits at the barriers sleep instead of spinning, so that a machine busy with other tests
// does not slow it down many times.
TEST(SingleRun, OneThreadGivesTheSameFiles) {
    for (const Basin* b : {&EXAMPLE, &FIXTURE}) {
        const auto many = b->copy(std::string(b->name) + "-threads");
        const auto one = b->copy(std::string(b->name) + "-one-thread");
        for (const auto& dir : {many, one}) {
            set_default(dir, "OUTPUTTYPE", "3");
            set_default(dir, "OUTCONTROL", "2");
        }
        expect_normal_end(run_program(many, SINGLE_RUN, "OMP_NUM_THREADS=4 OMP_WAIT_POLICY=passive"),
                          std::string(b->name) + " threads");
        expect_normal_end(run_program(one, SINGLE_RUN, ONE_THREAD), std::string(b->name) + " one thread");
        EXPECT_GE(output_files(many).size(), 40u);
        expect_same_results(many, one);
        fs::remove_all(many);
        fs::remove_all(one);
    }
}
