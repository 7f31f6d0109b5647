// Settings of defaults.txt and MetDefaults.txt taken as written, run by the built program in the
// fixture basin: a switch other than 1 acts as off, a spin-up of 0 or less leaves no step out,
// empty lines before a value are passed over (each giving the results of the plain value); a
// spin-up at or beyond the period leaves nothing to evaluate, and an output level outside 0 to 3
// stops the run at its first step, after the grid files of the step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

using Edit = std::function<void(const e2e_fs::path&)>;

// Every key line of a key file followed by two empty lines (one of separators alone).
void empty_lines_after_keys(const e2e_fs::path& file, const std::vector<std::string>& keys) {
    std::string text = read_file(file);
    for (const std::string& key : keys) {
        const auto at = text.find(key + "\n");
        ASSERT_NE(at, std::string::npos) << key;
        text.insert(at + key.size() + 1, "\n \t, \n");
    }
    write_file(file, text);
}

void set_met_default(const e2e_fs::path& dir, const std::string& key, const std::string& value) {
    const auto path = dir / "input" / "MetDefaults.txt";
    std::string text = read_file(path);
    const auto at = text.find(key + "\n");
    ASSERT_NE(at, std::string::npos) << key;
    const auto start = at + key.size() + 1;
    text.replace(start, text.find('\n', start) - start, value);
    write_file(path, text);
}

ProgramRun run_copy(const e2e_fs::path& dir, const Edit& edit, const std::string& answers = SINGLE_RUN) {
    edit(dir);
    return run_program(dir, answers, ONE_THREAD);
}

}  // namespace

TEST(SettingsTaken, ValuesTakenAsWrittenGiveTheResultsOfThePlainValue) {
    struct Case {
        const char* name;
        Edit plain, written;
    };
    const auto defaults = [](std::vector<std::pair<std::string, std::string>> values) {
        return [values](const e2e_fs::path& d) {
            for (const auto& [key, value] : values) set_default(d, key, value);
        };
    };
    const auto met = [](std::string key, std::string value) {
        return [key, value](const e2e_fs::path& d) { set_met_default(d, key, value); };
    };
    const Case cases[] = {
        {"additional inflows 2 as 0", defaults({{"ADDFLUXCONT", "0"}}), defaults({{"ADDFLUXCONT", "2"}})},
        {"catchment flag 3 as 0", defaults({{"OUTPUTTYPE", "2"}, {"SC_FLAG", "0"}}),
         defaults({{"OUTPUTTYPE", "2"}, {"SC_FLAG", "3"}})},
        {"spin-up -5 as 0", defaults({{"OUTPUTTYPE", "3"}, {"OUTCONTROL", "2"}, {"SPINUP", "0"}}),
         defaults({{"OUTPUTTYPE", "3"}, {"OUTCONTROL", "2"}, {"SPINUP", "-5"}})},
        {"zone-value files of form 2 as text", met("ASCIIorBIN", "0"), met("ASCIIorBIN", "2")},
        {"evapotranspiration switch -1 as 0", met("ETPCONTROL", "0"), met("ETPCONTROL", "-1")},
        {"empty lines before every value", [](const e2e_fs::path&) {},
         [](const e2e_fs::path& d) {
             empty_lines_after_keys(d / "input" / "defaults.txt",
                                    {"PROJECTINFO", "DATAFILE", "PARAFILE", "IKL", "SPINUP", "RUNOFFFILE", "WRITERASTERS"});
             empty_lines_after_keys(d / "input" / "MetDefaults.txt", {"ASCIIorBIN", "PRECFILE", "TEMPFILE"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = basin_small_copy("taken-plain");
        const auto written = basin_small_copy("taken-written");
        const ProgramRun a = run_copy(plain, c.plain);
        const ProgramRun b = run_copy(written, c.written);
        EXPECT_EQ(a.status, 0) << a.out << a.err;
        EXPECT_EQ(b.status, 0) << b.out << b.err;
        expect_same_results(plain, written);
        e2e_fs::remove_all(plain);
        e2e_fs::remove_all(written);
    }
}

// A spin-up as long as the period or longer, also one typed period shorter than it: the run ends
// normally with empty evaluation windows; the statistic options say that no end step can follow
// the first and go back to the choice.
TEST(SettingsTaken, SpinUpAtOrBeyondThePeriodLeavesNothingToEvaluate) {
    struct Case {
        const char* spinup;
        std::string answers;  // the statistic options: end step (3), then done
        std::string start;    // the first evaluated step as said
        int steps;
    };
    const Case cases[] = {
        {"8808", "1\ny\n1\n1\n1\n3\n0\n\n", "8809", 8808},
        {"2147483647", "1\ny\n1\n1\n1\n3\n0\n\n", "2147483647", 8808},
        // 48 hourly steps typed at the console, below the spin-up of 100.
        {"100", "1\nn\n2000\n10\n1\n0\n0\n2000\n10\n2\n23\n0\n1\n1\n1\n3\n0\n\n", "101", 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spinup);
        const auto dir = basin_small_copy("spinup-beyond");
        const ProgramRun r = run_copy(
            dir,
            [&](const e2e_fs::path& d) {
                set_default(d, "SPINUP", c.spinup);
                set_default(d, "OUTPUTTYPE", "3");
                set_default(d, "OUTCONTROL", "2");
            },
            c.answers);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(" ERROR: the start time-step (" + c.start + ") lies after the simulation period (1 to " +
                             std::to_string(c.steps) +
                             "): no end time-step can follow it - specify the start time-step first\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("#### End of program ####"), std::string::npos) << r.out;
        EXPECT_TRUE(std::isnan(statistic_of(dir, 1, "NSE"))) << "no step evaluated";
        // Level 3: the long-term seasonal means of every simulated subbasin and season are written
        // with TQOBS and TDAYS 0.0 and every other value NaN (the title takes 50 characters, then
        // subbasin and season); the zone-mean tables with -9999.000 in every value column; one
        // zone snapshot table, of the last step.
        const std::vector<std::string> seasonal = lines_of(read_file(dir / "output" / "long-term_seasonal_means.txt"));
        ASSERT_EQ(seasonal.size(), 1u + 2 * 4) << "a head line and four seasons of two subbasins";
        for (std::size_t k = 1; k < seasonal.size(); ++k) {
            std::istringstream values(seasonal[k].substr(50));
            std::vector<std::string> v;
            for (std::string t; values >> t;) v.push_back(t);
            ASSERT_GT(v.size(), 6u) << seasonal[k];
            EXPECT_EQ(v[2], "0.0") << "TQOBS";
            for (std::size_t i = 3; i < v.size(); ++i) EXPECT_EQ(v[i], i == 5 ? "0.0" : "NaN") << seasonal[k];
        }
        const std::vector<std::string> year = lines_of(read_file(dir / "output" / "00_avg_Year.txt"));
        ASSERT_GT(year.size(), 1u);
        for (std::size_t k = 1; k < year.size(); ++k) {
            std::string rest = year[k].substr(year[k].find(',') + 1);
            for (std::size_t at; (at = rest.find(" -9999.000")) != std::string::npos;) rest.erase(at, 10);
            EXPECT_EQ(rest.find_first_not_of(", \r"), std::string::npos) << year[k];
        }
        int snapshots = 0;
        for (const auto& f : e2e_fs::directory_iterator(dir / "output"))
            snapshots += f.path().filename().string().rfind("output_", 0) == 0;
        EXPECT_EQ(snapshots, 1);
        e2e_fs::remove_all(dir);
    }
}

// An output level outside 0 to 3 is taken by the reader and stops a run with step outputs at its
// first step, after the grid files of the step, which the closing note counts; a run without step
// outputs (run mode 2) ends normally.
TEST(SettingsTaken, OutputLevelOutsideTheLevelsStopsAtTheFirstStep) {
    struct Case {
        const char* level;
        bool grids;  // grid files of step 1 written
        std::string answers;
        int status;
        std::string note;  // empty: the run ends normally
    };
    const Case cases[] = {
        {"7", true, SINGLE_RUN, 1,
         " NOTE: the result files in output/ hold only the time steps before this error, up to step 1 (2000-10-01 00:00).\n"},
        {"-1", false, SINGLE_RUN, 1, " NOTE: the result files in output/ hold no time step of this run.\n"},
        {"7", true, RUN_MODE_2, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.note.empty() ? " run mode 2" : ""));
        const auto dir = basin_small_copy("output-level");
        const ProgramRun r = run_copy(
            dir,
            [&](const e2e_fs::path& d) {
                set_default(d, "OUTPUTTYPE", c.level);
                if (!c.grids) write_file(d / "input" / "zones_for_cells.txt", "write_output:\n0\n---\ntitle\n");
            },
            c.answers);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const std::string stop = " No valid OUTPUTTYPE selected\n check defaults file\n programm terminated, press any key\n";
        if (c.note.empty()) {
            EXPECT_EQ(r.out.find(stop), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("#### End of program ####"), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.out.find(stop + c.note), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("#### End of program ####"), std::string::npos) << r.out;
            int grids = 0;
            for (const char* folder : GRID_FOLDERS)
                for (const auto& f : e2e_fs::directory_iterator(dir / "output" / "grid" / folder)) grids += f.is_regular_file();
            EXPECT_EQ(grids, c.grids ? 12 : 0);
        }
        e2e_fs::remove_all(dir);
    }
}
