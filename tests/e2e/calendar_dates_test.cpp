// Dates of whole runs: records of the period whose dates are no calendar dates or repeat, and
// periods at both ends of the 32-bit years run to their normal end (in the
// checked build the sanitizers end the program at any overflow of the year arithmetic).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// The text with its first occurrence of `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A record line with the values of `line` (a record of the example) under another date.
std::string redated(const std::string& line, const talven::RecordDate& d) {
    std::istringstream in(line);
    std::string field;
    for (int i = 0; i < 5; ++i) in >> field;
    std::string values;
    std::getline(in, values);
    return std::to_string(d.f[0]) + " " + std::to_string(d.f[1]) + " " + std::to_string(d.f[2]) + " " +
           std::to_string(d.f[3]) + " " + std::to_string(d.f[4]) + values + "\n";
}

// The example basin over the given steps: the data file and the three zone-value files hold the
// values of the example's first records under these dates, and the period runs from the first
// to the last of them.
void run_example_over(const fs::path& dir, const std::vector<talven::RecordDate>& dates) {
    const fs::path in = dir / "input";
    const std::vector<std::string> qobs = lines_of(read_file(in / "Qobs_01031500.txt"));
    std::string data = qobs[0] + "\n" + qobs[1] + "\n" + qobs[2] + "\n";
    for (std::size_t i = 0; i < dates.size(); ++i) data += redated(qobs[3 + i], dates[i]);
    write_file(in / "Qobs_01031500.txt", data);
    for (const char* file : {"prec_zones.txt", "temp_zones.txt", "etp_zones.txt"}) {
        const std::vector<std::string> records = lines_of(read_file(in / file));
        std::string text;
        for (std::size_t i = 0; i < dates.size(); ++i) text += redated(records[i], dates[i]);
        write_file(in / file, text);
    }
    const auto date_line = [](const talven::RecordDate& d) {
        return std::to_string(d.f[0]) + " " + std::to_string(d.f[1]) + " " + std::to_string(d.f[2]) + " " +
               std::to_string(d.f[3]) + " " + std::to_string(d.f[4]);
    };
    set_default(dir, "STARTDATE", date_line(dates.front()));
    set_default(dir, "ENDDATE", date_line(dates.back()));
    set_default(dir, "SPINUP", "30");
}

// Daily steps at 00:00, and a step at 30 September 23:00 before each 1 October, where the snow
// books its transfers at the turn of the hydrological year.
std::vector<talven::RecordDate> with_year_turns(const std::vector<talven::RecordDate>& days) {
    std::vector<talven::RecordDate> steps;
    for (const talven::RecordDate& d : days) {
        if (d.f[1] == 10 && d.f[2] == 1) steps.push_back(talven::test::date_of(d.f[0], 9, 30, 23, 0));
        steps.push_back(d);
    }
    return steps;
}

constexpr int DAYS = 430;  // over 1 September, 1 October and 1 January

}  // namespace

// 1980-11-31 in place of 1980-12-01 (step 62 of the example) in every series file of the run is a
// step like any other, with the day its formula gives (that of 1 December) and its written month
// and stamp; in the data file alone, the zone-value files' records of 1 December no longer carry the
// step's date and the run stops at the first of them, under its error.
TEST(CalendarDates, NovemberThe31st) {
    const char* files[] = {"Qobs_01031500.txt", "prec_zones.txt", "temp_zones.txt", "etp_zones.txt"};
    for (const bool everywhere : {true, false}) {
        const auto dir = example_copy(std::string("november-31-") + (everywhere ? "everywhere" : "in-the-data-file"));
        set_default(dir, "ENDDATE", "1981 9 30 0 0");
        for (const char* file : files) {
            const fs::path path = dir / "input" / file;
            if (everywhere || file == files[0])
                write_file(path, replaced(read_file(path), "1980 12  1  0  0", "1980 11 31  0  0"));
        }
        if (!everywhere) {
            const std::string all = run_to_its_stop(dir, SINGLE_RUN, "in the data file");
            EXPECT_NE(all.find(" ERROR: the record of step 62 (1980-11-31 00:00) in line 62 of \"input/prec_zones.txt\""
                               " carries the date 1980-12-01 00:00\n"),
                      std::string::npos)
                << all;
            EXPECT_NE(read_file(dir / "errorfile.log").find(" Error #: 14\n"), std::string::npos);
            fs::remove_all(dir);
            continue;
        }
        const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
        EXPECT_EQ(r.status, 0) << r.err << r.out;
        const std::string runoff = read_file(dir / "output" / "runoff_01031500.txt");
        EXPECT_NE(runoff.find(" 1980 11 31  0  0"), std::string::npos);
        EXPECT_EQ(runoff.find(" 1980 12  1  0  0"), std::string::npos);
        fs::remove_all(dir);
    }
}

// Daily records 2000-01-01, 2000-12-31, 1999-12-31, 2000-01-01, 2000-01-02: every step is 24 hours
// or more (1999 counts as the year after 2000), and steps 1 and 4 carry one date. A run that writes
// files named by the date for both steps (the zone tables at every step, the grid files of a
// window over both) stops before the first of them, naming both steps; any other run takes them.
TEST(CalendarDates, RepeatedDateStamps) {
    using talven::test::date_of;
    const std::vector<talven::RecordDate> days = {date_of(2000, 1, 1, 0, 0), date_of(2000, 12, 31, 0, 0),
                                                  date_of(1999, 12, 31, 0, 0), date_of(2000, 1, 1, 0, 0),
                                                  date_of(2000, 1, 2, 0, 0)};
    const std::string tables = " ERROR: the zone table of step 4 (2000-01-01 00:00) would replace that of step 1"
                               " (2000-01-01 00:00): both are named output_20000001000100000000.txt\n program terminated\n";
    const std::string grids = " ERROR: the grid files of step 4 (2000-01-01 00:00) would replace those of step 1"
                              " (2000-01-01 00:00): both carry the date stamp 200001010000\n program terminated\n";
    struct Case {
        const char* name;
        const char* outcontrol;
        int grid_end;  // last step of the grid window; 0: no grid files
        std::string refusal;  // empty: the run ends normally
    };
    const Case cases[] = {
        {"zone-tables-at-every-step", "1", 0, tables},
        {"grid-files-of-steps-1-to-4", "0", 4, grids},
        // The tables of OUTCONTROL 2 are those of steps max(SPINUP, 1) = 2 and 5; the grid files
        // of steps 1 to 3 carry dates of their own.
        {"zone-tables-at-two-steps", "2", 3, ""},
    };
    for (const Case& c : cases) {
        const auto dir = example_copy(std::string("stamps-") + c.name);
        run_example_over(dir, days);
        set_default(dir, "SPINUP", "2");
        set_default(dir, "OUTPUTTYPE", "3");
        set_default(dir, "OUTCONTROL", c.outcontrol);
        fs::create_directories(dir / "pln" / "output");
        if (c.grid_end > 0) {
            std::string zones = fixture_zones_for_cells();
            const std::string three = "nd_end:\n3\n";
            zones.replace(zones.find(three), three.size(), "nd_end:\n" + std::to_string(c.grid_end) + "\n");
            write_file(dir / "input" / "zones_for_cells.txt", zones);
            for (const char* f : GRID_FOLDERS) fs::create_directories(dir / "output" / "grid" / f);
        }
        if (!c.refusal.empty()) {
            const std::string all = run_to_its_stop(dir, SINGLE_RUN, c.name);
            EXPECT_NE(all.find(c.refusal), std::string::npos) << c.name << "\n" << all;
            EXPECT_FALSE(fs::exists(dir / "pln" / "output" / "output_20000001000100000000.txt")) << c.name;
            EXPECT_FALSE(fs::exists(dir / "output" / "grid" / "SWE" / "SWE_200001010000.asc")) << c.name;
            fs::remove_all(dir);
            continue;
        }
        const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err << r.out;
        EXPECT_TRUE(fs::exists(dir / "output" / "output_20000012003100000000.txt")) << c.name;
        EXPECT_TRUE(fs::exists(dir / "output" / "output_20000001000200000000.txt")) << c.name;
        fs::remove_all(dir);
    }
}

// Whole runs at every output level's writers (level 3 with the zone tables) and with the monthly
// temperatures computed from the temperature file, over a period that starts on the first day of
// the lowest 32-bit year and over one that ends on the last day of the highest: every year a step
// may carry gives sound arithmetic (the year before the lowest is the hydrological year of its
// first eight months), and the run ends normally.
TEST(CalendarDates, WholeRunsAtBothEndsOfThe32BitYears) {
    using talven::test::add_minutes;
    using talven::test::date_of;
    std::vector<talven::RecordDate> lowest;
    for (talven::RecordDate d = date_of(-2147483647 - 1, 1, 1, 0, 0); lowest.size() < DAYS; d = add_minutes(d, 1440))
        lowest.push_back(d);
    // Built backwards from the last day, so that no date beyond it is formed.
    std::vector<talven::RecordDate> highest;
    for (talven::RecordDate d = date_of(2147483647, 12, 31, 0, 0);; d = add_minutes(d, -1440)) {
        highest.push_back(d);
        if (highest.size() == DAYS) break;
    }
    std::reverse(highest.begin(), highest.end());
    struct Case {
        const char* name;
        std::vector<talven::RecordDate> steps;
    };
    const Case cases[] = {{"lowest-year", with_year_turns(lowest)}, {"highest-year", with_year_turns(highest)}};
    // Single run, states from the parameter file, monthly temperatures computed from the
    // temperature file (a period of 10 years or less asks for Enter), no statistic options.
    const std::string answers = "1\ny\n1\n1\n2\n\n0\n\n";
    for (const Case& c : cases) {
        const auto dir = example_copy(std::string("years-") + c.name);
        run_example_over(dir, c.steps);
        set_default(dir, "OUTPUTTYPE", "3");
        set_default(dir, "OUTCONTROL", "2");
        const ProgramRun r = run_program(dir, answers, ONE_THREAD);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_NE(r.out.find(" #### End of program ####\n"), std::string::npos) << c.name;
        // Every step is in the runoff file: its header, then one line per step.
        const std::vector<std::string> runoff = lines_of(read_file(dir / "output" / "runoff_01031500.txt"));
        ASSERT_GT(runoff.size(), c.steps.size()) << c.name;
        fs::remove_all(dir);
    }
}
