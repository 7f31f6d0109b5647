// The names of the files the program writes by itself in output/, by the output level at which
// each is written, as the check of the names the user gives sees them.
#include "control/own_output_files.hpp"

#include <gtest/gtest.h>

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
