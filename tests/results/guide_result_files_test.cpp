// The guide's tables of the results (docs/results.md) against the program, so that the guide cannot
// drift from it: the table of result files by output level against the names the program keeps for
// its own files and against the files that single runs of the fixture basin write at every output
// level; the table of the 21 statistics against the program's catalogue.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "control/guide_table.hpp"
#include "control/own_output_files.hpp"
#include "e2e/e2e_basins.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// One row of the guide's table of result files. The name is a path below output/ in which
// "<...>" stands for as many digits as it has characters, or a key of defaults.txt that gives the
// name (a name in capitals).
struct GuideFile {
    std::string name;
    int level = -1;    // lowest output level that writes it
    std::string when;  // in which runs
};

// The table under its heading; empty when the guide has no such table or its head line differs.
std::vector<std::vector<std::string>> results_table(const std::string& heading, const std::vector<std::string>& head) {
    const GuideTable t = guide_table(guide_file("results.md"), heading);
    if (!t.found || t.header != head) return {};
    return t.rows;
}

std::vector<GuideFile> guide_files() {
    std::vector<GuideFile> files;
    for (const auto& cells : results_table("### Result files by output level", {"file", "output level", "written"})) {
        GuideFile f;
        if (cells.size() == 3) {
            f.name = cells[0];
            if (cells[1].size() == 1 && cells[1][0] >= '0' && cells[1][0] <= '3') f.level = cells[1][0] - '0';
            f.when = cells[2];
        }
        files.push_back(f);
    }
    return files;
}

bool is_key(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

// Whether a written name has the shape of a guide name: "<...>" matches as many digits.
bool matches(const std::string& pattern, const std::string& name) {
    std::size_t n = 0;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] == '<') {
            const std::size_t close = pattern.find('>', p);
            if (close == std::string::npos) return false;
            for (std::size_t k = p + 1; k < close; ++k, ++n)
                if (n >= name.size() || !std::isdigit(static_cast<unsigned char>(name[n]))) return false;
            p = close;
        } else {
            if (n >= name.size() || name[n] != pattern[p]) return false;
            ++n;
        }
    }
    return n == name.size();
}

// A name of that shape: every "<...>" filled with ones.
std::string instance(const std::string& pattern) {
    std::string name;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] == '<') {
            const std::size_t close = pattern.find('>', p);
            name.append(close - p - 1, '1');
            p = close;
        } else {
            name += pattern[p];
        }
    }
    return name;
}

// The words of the "written" column and whether a single run at output level `level` of the
// fixture basin (grid files of three steps, OUTCONTROL 2 at level 3, monthly temperatures from the
// parameter file, no failure) writes such a file.
const std::set<std::string> IN_EVERY_RUN = {"every single run", "grid files switched on"};
const std::set<std::string> AT_LEVEL_3 = {"OUTCONTROL 1 or more", "OUTCONTROL 2 or more"};
const std::set<std::string> NOT_IN_A_SINGLE_RUN = {"computed monthly temperatures", "failed groundwater solution",
                                                   "calibration"};

bool written_by_fixture_run(const GuideFile& f, int level) {
    if (f.level > level) return false;
    if (IN_EVERY_RUN.count(f.when)) return true;
    return AT_LEVEL_3.count(f.when) && level == 3;
}

}  // namespace

// Every row names a file at a level, with a known word for the runs that write it; every name the
// guide gives for a file of the program's own is one the program keeps for itself at that level,
// and a file of a step writer is not kept at the level below (where a user may name a file so).
TEST(GuideResultFiles, NamesAndLevelsAreThoseOfTheProgram) {
    const auto files = guide_files();
    ASSERT_GE(files.size(), 20u) << "docs/results.md has no table of result files";
    for (const GuideFile& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_GE(f.level, 0) << "the output level is not 0, 1, 2 or 3";
        EXPECT_TRUE(IN_EVERY_RUN.count(f.when) || AT_LEVEL_3.count(f.when) || NOT_IN_A_SINGLE_RUN.count(f.when))
            << "unknown words for the runs that write it: " << f.when;
        if (is_key(f.name)) {
            EXPECT_TRUE(f.name == "RUNOFFFILE" || f.name == "STATSFILE" || f.name == "OPTFILE")
                << "not a key of defaults.txt that names a result file";
            continue;
        }
        // Below output/ the program keeps only plain names (and the folder res).
        if (f.name.find('/') != std::string::npos) continue;
        const std::string name = instance(f.name);
        EXPECT_NE(talven::own_output_file(name, f.level), "") << "not a file the program writes at level " << f.level;
        if (f.level > 0) {
            EXPECT_EQ(talven::own_output_file(name, f.level - 1), "")
                << "the program keeps the name already at level " << f.level - 1;
        }
    }
}

// Single runs of the fixture basin at every output level: every file they write below output/ is
// in the guide's table at that level or below, and every file the table says they write is there.
TEST(GuideResultFiles, FixtureRunsWriteTheFilesOfTheTable) {
    const auto files = guide_files();
    ASSERT_FALSE(files.empty());
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE("output level " + std::to_string(level));
        const auto dir = basin_small_copy("guide-level" + std::to_string(level));
        set_default(dir, "OUTPUTTYPE", std::to_string(level));
        if (level == 3) set_default(dir, "OUTCONTROL", "2");
        const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
        ASSERT_EQ(r.status, 0) << r.out << r.err;

        // The name of a row in this run: a key's value from the run's defaults.txt.
        auto pattern_of = [&](const GuideFile& f) { return is_key(f.name) ? default_value(dir, f.name) : f.name; };
        const std::set<std::string> written = output_names(dir);
        for (const std::string& name : written) {
            bool listed = false;
            for (const GuideFile& f : files)
                if (written_by_fixture_run(f, level) && matches(pattern_of(f), name)) listed = true;
            EXPECT_TRUE(listed) << name << " is written but the guide does not list it for this run";
        }
        for (const GuideFile& f : files) {
            if (!written_by_fixture_run(f, level)) continue;
            bool found = false;
            for (const std::string& name : written)
                if (matches(pattern_of(f), name)) found = true;
            EXPECT_TRUE(found) << f.name << " is listed for this run but not written";
        }
        fs::remove_all(dir);
    }
}

// The guide's table of the statistics holds every statistic of the program, in its order, under
// the names and descriptions the program writes, with the best value that a calibration seeks.
TEST(GuideResultFiles, StatisticsTableIsTheProgramsCatalogue) {
    talven::init_statistics_table();
    const auto rows = results_table("### The " + std::to_string(talven::STAT_NUM) + " statistics",
                                    {"#", "name", "as the program writes it", "what it measures", "calibration seeks"});
    ASSERT_EQ(static_cast<int>(rows.size()), talven::STAT_NUM) << "docs/results.md: table of the statistics";
    // How each transformation code turns a statistic into a value to be minimised.
    const std::string seeks[5] = {"", "the smallest value", "the largest value", "the value closest to 0",
                                  "the value closest to 1"};
    for (int s = 1; s <= talven::STAT_NUM; ++s) {
        const auto& row = rows[static_cast<std::size_t>(s - 1)];
        ASSERT_EQ(row.size(), 5u) << "row " << s;
        EXPECT_EQ(row[0], std::to_string(s));
        EXPECT_EQ(row[1], talven::STAT_NAME(s).str()) << "statistic " << s;
        EXPECT_EQ(row[2], talven::STAT_DESC(s).str()) << "statistic " << s;
        const int code = talven::STAT_OPER(s);
        ASSERT_TRUE(code >= 1 && code <= 4);
        EXPECT_EQ(row[4], seeks[code]) << "statistic " << s;
    }
}
