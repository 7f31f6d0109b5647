// The names of the files the program writes by itself in output/, by the output level at which
// each is written, as the check of the names the user gives sees them.
#include "control/own_output_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/model_data.hpp"

using namespace talven;

TEST(OwnOutputFiles, NamesByOutputLevel) {
    struct Case {
        const char* name;
        int lowest_level;  // the lowest output level that writes it; 9: never written
    };
    const Case cases[] = {
        {"parameters.txt", 0},     {"topology.txt", 0},          {"statevar.dmp", 0},
        {"TALVEN.runoffB", 0},     {"errorfile.txt", 0},         {"Pareto.txt", 0},
        {"sceout.txt", 0},         {"res", 0},                   {"TMMON_calc_198010-201409.txt", 0},
        {"TALVEN.prec", 1},        {"TALVEN.plus1B", 1},         {"TalReg_mm.runoffB", 2},
        {"var_MET.txt", 2},        {"monthly_variables.txt", 2}, {"rundepth.txt", 3},
        {"monitor.txt", 3},        {"monitor_sb0016.txt", 3},    {"00_avg_Year.txt", 3},
        {"16_avg_Fall.txt", 3},    {"long-term_annual_means.txt", 3},
        {"output_19800010000100000000.txt", 3},
        // The temporary copies of the files written whole.
        {".talven-new.statevar.dmp", 0},      {".talven-new.runoff_01031500.txt", 0},
        // Near misses are names like any other.
        {"TMMON_calc_19801-201409.txt", 9},
        {"TMMON_calc_198010_201409.txt", 9},
        {"monitor_sb016.txt", 9},
        {"monitor_sb00a6.txt", 9},
        {"output_1980001000010000000.txt", 9},
        {"17_avg_Year.txt", 9},
        {"parameters.txt ", 9},
        {"runoff_01031500.txt", 9},
        {".talven-new", 9},
        {"talven-new.statevar.dmp", 9},
    };
    for (const Case& c : cases)
        for (int level = 0; level <= 3; ++level)
            EXPECT_EQ(own_output_file(c.name, level).empty(), level < c.lowest_level) << c.name << " level " << level;
    EXPECT_EQ(own_output_file("statevar.dmp", 0), "the state file");
    EXPECT_EQ(own_output_file("var_glac.txt", 2), "a result file of a model run at output level 2");
    EXPECT_EQ(output_path(STATE_FILE_NAME), "output/statevar.dmp");
}

// The step files that a model run checks before it empties them, at each output level, for a basin
// of 16 subbasins of which 2 and 16 are simulated: level 1 the six precipitation and inflow files,
// level 2 four more, level 3 four more and a monitor file per simulated subbasin, and the 17
// zone-mean tables only when asked for. Each is a file the program writes by itself at that level.
TEST(OwnOutputFiles, StepFilesOfARunByOutputLevel) {
    const int nb_count = NB_COUNT;
    std::vector<int> basin_sim;
    for (int NB = 1; NB <= MAXNB; ++NB) basin_sim.push_back(BASIN_SIM(NB));
    NB_COUNT = 16;
    for (int NB = 1; NB <= MAXNB; ++NB) BASIN_SIM(NB) = NB == 2 || NB == 16 ? 1 : 0;
    const struct {
        int level;
        bool zone_mean_tables;
        std::size_t count;
    } cases[] = {{0, true, 0}, {1, true, 6}, {2, true, 10}, {3, false, 16}, {3, true, 33}};
    for (const auto& c : cases) {
        const std::vector<std::string> names = step_file_names(c.level, c.zone_mean_tables);
        EXPECT_EQ(names.size(), c.count) << "level " << c.level;
        for (const std::string& name : names) EXPECT_FALSE(own_output_file(name, c.level).empty()) << name;
        const auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
        EXPECT_EQ(has("monitor_sb0002.txt"), c.level == 3);
        EXPECT_EQ(has("monitor_sb0016.txt"), c.level == 3);
        EXPECT_FALSE(has("monitor_sb0001.txt"));
        EXPECT_EQ(has("16_avg_Fall.txt"), c.level == 3 && c.zone_mean_tables);
    }
    EXPECT_EQ(subbasin_monitor_name(7), "monitor_sb0007.txt");
    for (int NB = 1; NB <= MAXNB; ++NB) BASIN_SIM(NB) = basin_sim[static_cast<std::size_t>(NB - 1)];
    NB_COUNT = nb_count;
}

// The zone table of a step is named with its date, each of the five fields in four digits, and
// the check of the user's names knows every such name as a file of output level 3.
TEST(OwnOutputFiles, ZoneTableNamesAreKnownAsFilesOfLevel3) {
    const struct {
        int year, month, day, hour, minute;
        const char* name;
    } cases[] = {{2005, 3, 7, 14, 30, "output_20050003000700140030.txt"},
                 {1, 1, 1, 0, 0, "output_00010001000100000000.txt"},
                 {9999, 12, 31, 23, 59, "output_99990012003100230059.txt"}};
    for (const auto& c : cases) {
        const std::string name = zone_table_name(c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(own_output_file(name, 3), "a result file of a model run at output level 3") << name;
        EXPECT_EQ(own_output_file(name, 2), "") << name;
    }
}
