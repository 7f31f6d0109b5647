// The save and print menu on the small in-memory basin: one model run with the best set before
// the first result that needs it, none for the parameter file, the run of the output-table option
// in single-run mode, result file names checked and re-asked, and the checks that keep the
// output-table option from ending the program when its run would miss a file or folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "calibration/calibration_pass.hpp"
#include "calibration/method_settings.hpp"
#include "calibration/output_tables_check.hpp"
#include "control/console.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "e2e/fifo_writer.hpp"
#include "model/run_fixture.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"
#include "results/zones_for_cells.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

using namespace talven;
using talven::test::read_text;
using talven::test::write_text;

namespace {

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

const char* const RERUN = "run model with best parameter values...";
const char* const ELAPSED = "Time elapsed:";
const char* const TABLES_RUN = "run model and create NB,IZ output tables...";

class SavePrintMenu : public ::testing::Test {
protected:
    void SetUp() override {
        talven::test::write_fixture_input_files();
        talven::test::set_up_fixture_basin();
        allocate_calibration_data();
        init_statistics_table();
        RUN_MODE = 1;
        OUTCONTROL = 0;
        OPTMETHOD = "DDS";
        PROJECTINFO = "menu test";
        RUNOFFFILE = "runoff.txt";
        STATSFILE = "stats.txt";
    }
    void TearDown() override { console_use_standard_input(); }
    std::string menu(const std::string& answers) {
        console_use_input_text(answers);
        console_capture_begin();
        save_and_print_menu();
        return console_capture_end();
    }
    talven::test::ScratchFolder folder{"save-print-menu"};
    talven::test::ThreadCount one_thread{1};
};

}  // namespace

TEST_F(SavePrintMenu, OpeningLinesMenuAndDone) {
    const std::string out = menu("0\n");
    const std::string expected =
        "\n\n\n ##### Save, print, store and restore #####\n"
        "\n\n\n         Options for save and print:\n\n"
        " save parameters in a parameter file [1]\n"
        "              print runoff to screen [2]\n"
        "               save runoff in a file [3]\n"
        "          print statistics to screen [4]\n"
        "           save statistics in a file [5]\n"
        "     specify settings for statistics [6]\n"
        "          create NB,IZ output tables [7]\n"
        "                                done [0]\n"
        "\n  specify option for save and print: ";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(OPTMETHOD, "DDS") << "no model run, so the results still belong to the method";
    // The objective table is the default one: 21 statistics for each of the two subbasins.
    EXPECT_EQ(OF_NUM, 42);
}

TEST_F(SavePrintMenu, StatisticsTwiceMakeOneRunWithTheBestSet) {
    const std::string out = menu("4\n4\n0\n");
    EXPECT_EQ(count_of(out, RERUN), 1);
    EXPECT_EQ(count_of(out, ELAPSED), 1);
    const std::size_t rerun = out.find(RERUN);
    const std::size_t first_nse = out.find("NSE");
    EXPECT_LT(rerun, first_nse);
    EXPECT_EQ(OPTMETHOD, "none");
    EXPECT_EQ(RUN_MODE, 1);
}

TEST_F(SavePrintMenu, ParameterFileNeedsNoRunRunoffPrintDoes) {
    const std::string out = menu("1\nnew_parameters.txt\n2\n0\n");
    EXPECT_TRUE(std::filesystem::exists("output/new_parameters.txt"));
    const std::size_t saved = out.find("save parameter values in file...");
    const std::size_t rerun = out.find(RERUN);
    ASSERT_NE(saved, std::string::npos);
    ASSERT_NE(rerun, std::string::npos);
    EXPECT_LT(saved, rerun);
    EXPECT_EQ(count_of(out, ELAPSED), 1);
}

TEST_F(SavePrintMenu, OutputTablesRunThenStatisticsWithoutAnotherRun) {
    const std::string out = menu("7\n4\n0\n");
    EXPECT_EQ(count_of(out, TABLES_RUN), 1);
    EXPECT_EQ(count_of(out, RERUN), 0);
    EXPECT_EQ(count_of(out, ELAPSED), 1);
    // The run was a single run: its banner and its state file.
    EXPECT_NE(out.find("%%%%%%%%%%%%%%% run model %%%%%%%%%%%%%%%"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("output/statevar.dmp"));
    EXPECT_EQ(RUN_MODE, 1);
    EXPECT_EQ(OUTCONTROL, 0);
}

TEST_F(SavePrintMenu, AnswersOutsideTheMenuGetTheErrorLine) {
    const std::string out = menu("8\n-1\n0\n");
    EXPECT_EQ(count_of(out, " ERROR: not a valid selection!\n"), 2);
    EXPECT_EQ(count_of(out, ELAPSED), 0);
}

TEST_F(SavePrintMenu, ExistingRunoffFileAsksForAnotherNameOrOverwrites) {
    write_text("output/kept.txt", "old\n");
    write_text("output/replaced.txt", "old\n");
    const std::string out = menu("3\nkept.txt\n2\nreplaced.txt\n1\n0\n");
    EXPECT_EQ(count_of(out, "                name of output file: "), 2);
    EXPECT_EQ(read_text("output/kept.txt"), "old\n");
    EXPECT_NE(read_text("output/replaced.txt"), "old\n");
    EXPECT_EQ(RUNOFFFILE.str(), "replaced.txt");
}

TEST_F(SavePrintMenu, NameOutsideOutputOrTooLongIsRefusedAndAskedAgain) {
    // A quoted name keeps its slash: a folder of output/ that does not exist is refused, one that
    // exists is written into. An answer that begins with a slash gives no name.
    const std::string long_name(51, 'a');
    std::filesystem::create_directories("output/runs");
    const std::string out = menu("5\n'../stats_outside.txt'\n'sub/stats.txt'\n/stats.txt\n" + long_name +
                                 "\n'runs/stats_ok.txt'\n0\n");
    EXPECT_EQ(count_of(out, "                name of output file: "), 5);
    EXPECT_NE(out.find(" ERROR: the folder output/sub does not exist (read: sub/stats.txt) - give another name"),
              std::string::npos);
    EXPECT_NE(out.find(" ERROR: a result file name cannot be empty - give another name"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("output/sub"));
    EXPECT_NE(out.find(" ERROR: a result file name has at most 50 bytes (read: " + long_name + ", 51 bytes)"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("output/" + long_name.substr(0, 50)));
    EXPECT_FALSE(std::filesystem::exists("stats_outside.txt"));
    EXPECT_TRUE(std::filesystem::exists("output/runs/stats_ok.txt"));
    EXPECT_EQ(STATSFILE.str(), "runs/stats_ok.txt");
}

TEST_F(SavePrintMenu, OutputTablesRunRefusedWhenSomethingIsMissing) {
    struct Case {
        const char* what;
        int outputtype;
        const char* zones_file;  // nullptr: none
        const char* expected;
    };
    const std::string zones_head = "write_output:\n1\noutput_path:\nresults/\nraster_header:\n"
                                   "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\nw\n"
                                   "---\ntitle\n1 1 1 1\n";
    const Case cases[] = {
        {"zones file", 0, nullptr, "the zones-for-cells file \"input/zones_for_cells.txt\" does not exist"},
        {"grid folder", 0, zones_head.c_str(), "the folder \"results/grid/snowfall/\" for the grid files is missing"},
        {"zone table folder", 3, "write_output:\n0\n---\ntitle\n", "the folder \"pln/output/\" for the zone tables is missing"},
        // The run would stop at its first step, after its grid files: refused before the zones file is read.
        {"output level 4", 4, zones_head.c_str(),
         "OUTPUTTYPE in \"defaults.txt\" is 4, not 0, 1, 2 or 3: the run would stop at its first time step"},
        {"output level -1", -1, "write_output:\n0\n---\ntitle\n",
         "OUTPUTTYPE in \"defaults.txt\" is -1, not 0, 1, 2 or 3: the run would stop at its first time step"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("input/zones_for_cells.txt");
        if (c.zones_file) write_text("input/zones_for_cells.txt", c.zones_file);
        RASTER_FLAG = 1;
        OUTPUTTYPE = c.outputtype;
        OPTMETHOD = "DDS";
        const std::string out = menu("7\n0\n");
        EXPECT_NE(out.find(std::string(" ERROR: ") + c.expected), std::string::npos) << c.what << "\n" << out;
        EXPECT_EQ(count_of(out, ELAPSED), 0) << c.what;
        EXPECT_EQ(count_of(out, TABLES_RUN), 0) << c.what;
        EXPECT_EQ(OPTMETHOD, "DDS") << c.what;
        EXPECT_EQ(RUN_MODE, 1) << c.what;
    }
}

// The check reads the zones-for-cells file with the reader of the run: a byte-order mark before
// "write_output:" and 0 switches the grid files off for both (no grid folder is asked for), a
// row the run would refuse is named with its line before any run, and a named pipe, which the
// run could not read again after the check, is refused without being opened.
TEST_F(SavePrintMenu, OutputTablesCheckReadsTheZonesFileAsTheRunDoes) {
    OUTPUTTYPE = 0;
    RASTER_FLAG = 1;
    write_text("input/zones_for_cells.txt", "\xEF\xBB\xBFwrite_output:\n0\n---\ntitle\n");
    std::string out = menu("7\n0\n");
    EXPECT_EQ(count_of(out, " ERROR: "), 0) << out;
    EXPECT_EQ(count_of(out, TABLES_RUN), 1) << out;
    EXPECT_EQ(RASTER_FLAG, 0) << "the run took the mark as the check did";

    const std::string back = " - no model run, back to the menu\n";
    RASTER_FLAG = 1;
    write_text("input/zones_for_cells.txt", "write_output:\n1\nraster_header:\nncols 2\nnrows 1\nxllcorner 0\n"
                                            "yllcorner 0\ncellsize 1\nNODATA_value -9999\nw\n---\ntitle\n1 1 1 1\n9 1 1 1\n");
    out = menu("7\n0\n");
    EXPECT_NE(out.find(" ERROR: zones-for-cells file input/zones_for_cells.txt, line 14: \"9 1 1 1\" names no zone of "
                       "the basin" + back),
              std::string::npos)
        << out;
    EXPECT_EQ(count_of(out, TABLES_RUN), 0);

    const talven::testing::FifoWriter pipe("input/zones_for_cells.txt", "write_output:\n0\n---\ntitle\n");
    ASSERT_TRUE(pipe.made());
    out = menu("7\n0\n");
    EXPECT_NE(out.find(" ERROR: the zones-for-cells file \"input/zones_for_cells.txt\" is a named pipe, not a regular "
                       "file: the output-tables run would read it again after this check" + back),
              std::string::npos)
        << out;
    EXPECT_EQ(count_of(out, TABLES_RUN), 0);
    EXPECT_FALSE(pipe.opened());
    EXPECT_EQ(RUN_MODE, 1);
}

// A line far longer than the reader's line limit (1 MiB) and a file longer than its line bound (10 000
// lines besides the table, and one table row per zone of the 5 zones of the basin without a raster
// header: 10 005 lines) are refused by the check at their lines like its other refusals, without
// ending the program: no run, the menu again, and the calibration goes on (here its statistics).
TEST_F(SavePrintMenu, OutputTablesCheckRefusesALineFarTooLongOrBeyondTheBound) {
    OUTPUTTYPE = 0;
    const std::string back = " - no model run, back to the menu\n";
    const std::string file = " ERROR: zones-for-cells file input/zones_for_cells.txt, ";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"long line", "write_output:\n0\n" + std::string(DEFAULT_LINE_LIMIT + 1, '1') + "\n---\ntitle\n",
         file + "line 3: the line is longer than 1048576 characters, far longer than any line of this input" + back},
        {"beyond the bound", "write_output:\n0\n---\ntitle\n" + std::string(20000, '\n'),
         file + "line 10006: the file goes on beyond line 10005, the most a zones-for-cells file of this basin holds "
                "without a raster header: 10000 lines of keys and comments, and one table row per zone of the basin "
                "(5 zones)" + back},
    };
    for (const Case& c : cases) {
        RASTER_FLAG = 1;
        write_text("input/zones_for_cells.txt", c.text);
        const std::string out = menu("7\n4\n0\n");
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << "\n" << out.substr(0, 3000);
        EXPECT_EQ(count_of(out, TABLES_RUN), 0) << c.what;
        EXPECT_NE(out.find("NSE"), std::string::npos) << c.what;
        EXPECT_EQ(count_of(out, "  specify option for save and print: "), 3) << c.what;
        EXPECT_EQ(RUN_MODE, 1) << c.what;
    }
}

// The check gives back what the last reading of the file built (the grid, the table, its work
// values and its index) before it reads the file again, whether it then takes the file or not.
TEST_F(SavePrintMenu, OutputTablesCheckGivesBackTheLastGridBeforeItReads) {
    const auto held = [] {
        return RASTER_HEADER_READ || STATES_RASTER.allocated() || CELLS_FOR_STATES.allocated() ||
               COMPUTATION_MASK.allocated() || CELL_START.allocated() || CELL_TABLE_ROWS.allocated();
    };
    const std::string header = "raster_header:\nncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                               "NODATA_value -9999\nw\n";
    // The run's reading takes the file only where its grid folders exist.
    for (const std::string& folder : grid_folders("output/")) std::filesystem::create_directories(folder);
    for (const bool taken : {false, true}) {
        RASTER_FLAG = 1;
        write_text("input/zones_for_cells.txt", "write_output:\n1\n" + header + "---\ntitle\n1 1 1 1\n2 1 2 1\n");
        console_capture_begin();
        read_zones_for_cells();
        console_capture_end();
        ASSERT_TRUE(held());
        ASSERT_TRUE(CELL_TABLE_ROWS.allocated());
        // Taken: grid files switched off. Refused: a row that names no zone of the basin where grid
        // files are written.
        write_text("input/zones_for_cells.txt", taken ? "write_output:\n0\n---\ntitle\n1 1 1 1\n"
                                                      : "write_output:\n1\n" + header + "---\ntitle\n9 1 1 1\n");
        console_capture_begin();
        EXPECT_EQ(output_tables_run_ready(), taken);
        console_capture_end();
        EXPECT_FALSE(held()) << (taken ? "taken" : "refused");
    }
}

// A typed result-file name that another file of the program uses is refused naming that file and
// asked again, so the output-tables run that may follow never replaces a file saved earlier in
// the same menu; a folder is refused the same way (it cannot be written). Nothing is created
// under a refused name, and "parameter file already exists" is said only when the user chose
// another name for an existing file.
TEST_F(SavePrintMenu, NamesOfOtherFilesRefusedAndTheTablesRunKeepsSavedFiles) {
    RASTER_FLAG = 0;
    OUTPUTTYPE = 1;
    OPTFILE = "opt.txt";
    std::filesystem::create_directories("output/afolder");
    write_text("output/existing.txt", "old\n");
    const std::string out = menu("1\nstatevar.dmp\nafolder\nexisting.txt\n2\nsaved_parameters.txt\n"
                                 "5\nTALVEN.prec\ntopology.txt\nsaved_stats.txt\n"
                                 "3\nopt.txt\nPareto.txt\nparameters.txt\nsaved_runoff.txt\n0\n");
    const std::string again = " - give another name\n";
    for (const std::string& line :
         {" ERROR: output/statevar.dmp is the state file" + again, " ERROR: output/afolder is a folder" + again,
          " ERROR: output/TALVEN.prec is a result file of a model run at output level 1" + again,
          " ERROR: output/topology.txt is the topology file" + again,
          " ERROR: output/opt.txt is the monitor file of this calibration" + again,
          " ERROR: output/Pareto.txt is the listing of the Pareto front" + again,
          " ERROR: output/parameters.txt is the copy of the parameter file" + again}) {
        EXPECT_EQ(count_of(out, line), 1) << line << "\n" << out;
    }
    EXPECT_EQ(count_of(out, "                name of output file: "), 7);
    EXPECT_EQ(count_of(out, "         name of new parameter file: "), 4);
    EXPECT_EQ(count_of(out, " parameter file already exists, please change name\n"), 1);
    for (const char* refused : {"statevar.dmp", "TALVEN.prec", "topology.txt", "opt.txt", "Pareto.txt", "parameters.txt"})
        EXPECT_FALSE(std::filesystem::exists(std::string("output/") + refused)) << refused;
    EXPECT_EQ(RUNOFFFILE.str(), "saved_runoff.txt");
    EXPECT_EQ(STATSFILE.str(), "saved_stats.txt");

    const char* saved[] = {"output/saved_parameters.txt", "output/saved_stats.txt", "output/saved_runoff.txt",
                           "output/existing.txt"};
    std::vector<std::string> before;
    for (const char* path : saved) before.push_back(read_text(path));
    menu("7\n0\n");
    // The run wrote its files under names refused above.
    EXPECT_TRUE(std::filesystem::exists("output/statevar.dmp"));
    EXPECT_TRUE(std::filesystem::exists("output/TALVEN.prec"));
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(read_text(saved[k]), before[k]) << saved[k];
}

// Blanks around a quoted typed name are no part of it: the existence question, the refusals and
// the write see one name, and no file with blanks in its name is made.
TEST_F(SavePrintMenu, QuotedNamesWithBlanksAroundThem) {
    write_text("output/keep.txt", "old\n");
    const std::string out = menu("5\n'keep.txt '\n2\n' new stats.txt '\n"
                                 "1\n' keep.txt'\n2\n'statevar.dmp '\n'params.txt '\n0\n");
    EXPECT_EQ(count_of(out, " Warning: this file already exists!\n"), 2);
    EXPECT_EQ(count_of(out, " ERROR: output/statevar.dmp is the state file - give another name\n"), 1);
    EXPECT_EQ(read_text("output/keep.txt"), "old\n");
    EXPECT_EQ(STATSFILE.str(), "new stats.txt");
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator("output"))
        made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"keep.txt", "new stats.txt", "params.txt"}));
}

// A typed result name that cannot be used gets the same words wherever it is typed: the runoff,
// statistics and parameter files of the save menu and the monitor file of a pass refuse a name of
// 51 characters, a NUL and a folder alike, and ask again.
TEST_F(SavePrintMenu, RefusedNamesGetTheWordsOfTheMonitorDialogue) {
    using namespace std::string_literals;
    std::filesystem::create_directories("output/afolder");
    const std::string long_name(51, 'a');
    const std::string refused_names = long_name + "\n" + "x\0y.txt\n"s + "afolder\n";
    const std::string refusals[] = {
        "\n ERROR: a result file name has at most 50 bytes (read: " + long_name + ", 51 bytes) - give another name\n",
        "\n ERROR: a result file name cannot hold a NUL character - give another name\n",
        "\n ERROR: output/afolder is a folder - give another name\n"};

    const std::string saved =
        menu("1\n" + refused_names + "p.txt\n3\n" + refused_names + "r.txt\n5\n" + refused_names + "s.txt\n0\n");
    OPTMETHOD = "DDS";  // the save menu's run with the best set left "none"
    OPTFILE_DEFAULT = {"monitor.txt"};
    // DDS settings: the perturbation size and the seed kept, the monitor file typed.
    console_use_input_text("3\nn\nn\ny\n" + refused_names + "m.txt\ny\n7\n");
    console_capture_begin();
    CalibrationPass pass;
    specify_method_settings(pass);
    const std::string monitor = console_capture_end();

    for (const std::string& refusal : refusals) {
        EXPECT_EQ(count_of(saved, "         name of new parameter file: " + refusal), 1) << refusal << saved;
        EXPECT_EQ(count_of(saved, "                name of output file: " + refusal), 2) << refusal << saved;
        EXPECT_EQ(count_of(monitor, "   name of file: " + refusal), 1) << refusal << monitor;
    }
    EXPECT_EQ(OPTFILE.str(), "m.txt");
    EXPECT_EQ(RUNOFFFILE.str(), "r.txt");
    EXPECT_EQ(STATSFILE.str(), "s.txt");
    EXPECT_TRUE(std::filesystem::exists("output/p.txt"));
    for (const std::string& cut : {long_name.substr(0, 50), "x"s})
        EXPECT_FALSE(std::filesystem::exists("output/" + cut)) << cut;
}

// A folder under the name a saved file is written under until it is whole (what a user or another
// tool left there) refuses the name before anything is made, at every name the menu asks, new or
// existing; the menu asks again and the calibration goes on: the best set is saved under another
// name, and the folder and an earlier file stay as they were.
TEST_F(SavePrintMenu, AFolderUnderTheTemporaryNameRefusesTheNameBeforeAnythingIsMade) {
    std::filesystem::create_directories("output/.talven-new.e.txt");
    std::filesystem::create_directories("output/.talven-new.kept.txt");
    write_text("output/kept.txt", "old\n");
    const auto refusal = [](const std::string& name) {
        return "\n ERROR: the folder \"output/.talven-new." + name +
               "\" stands under the name that the result file \"output/" + name +
               "\" is written under until it is whole - give another name\n";
    };
    const std::string out = menu("1\ne.txt\nkept.txt\np.txt\n3\ne.txt\nr.txt\n5\nkept.txt\ns.txt\n0\n");
    EXPECT_EQ(count_of(out, "         name of new parameter file: " + refusal("e.txt")), 1) << out;
    EXPECT_EQ(count_of(out, "         name of new parameter file: " + refusal("kept.txt")), 1) << out;
    EXPECT_EQ(count_of(out, "                name of output file: " + refusal("e.txt")), 1) << out;
    EXPECT_EQ(count_of(out, "                name of output file: " + refusal("kept.txt")), 1) << out;
    EXPECT_EQ(count_of(out, "Warning: this file already exists!"), 0) << out;
    EXPECT_FALSE(std::filesystem::exists("output/e.txt"));
    EXPECT_EQ(read_text("output/kept.txt"), "old\n");
    EXPECT_TRUE(std::filesystem::is_empty("output/.talven-new.e.txt"));
    EXPECT_TRUE(std::filesystem::is_empty("output/.talven-new.kept.txt"));
    for (const char* saved : {"output/p.txt", "output/r.txt", "output/s.txt"})
        EXPECT_GT(std::filesystem::file_size(saved), 0u) << saved;
}
