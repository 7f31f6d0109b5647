// The zones-for-cells file and the grid files: a small raster with one and two zones per cell,
// the keys of the file, the refusals of malformed files, empty tables.
#include "results/zone_rasters.hpp"
#include "results/zones_for_cells.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/model_data.hpp"
#include "control/permission_bits.hpp"
#include "control/sanitizer_build.hpp"
#include "control/stop.hpp"
#include "results/grid_settings.hpp"
#include "model/stop_console.hpp"
#include "results/results_fixture.hpp"

namespace talven {
namespace {

using test::console_of_failing_call;
using test::crlf_lines;
using test::set_basin;
using test::set_step_date;
using test::WorkingFolder;

namespace fs = std::filesystem;

const char* const GRID_FOLDERS[] = {"snowfall", "MELT",    "SWE",     "Sublimation", "EVAPOAkt", "SoilMoist",
                                    "SurFlow",  "InterFlow", "GWnew", "EVAPOPot",    "Prec",     "LT"};

const std::string HEADER =
    "raster_header:\n"
    "ncols 3\n"
    "nrows 2\n"
    "xllcorner 100\n"
    "yllcorner 200\n"
    "cellsize 50\n"
    "NODATA_value -9999\n"
    "   projection none\n";

void make_grid_folders(const std::string& base) {
    for (const char* f : GRID_FOLDERS) fs::create_directories(fs::path(base) / "grid" / f);
}

// Two subbasins with zones 1, 2 (subbasin 1) and 3 (subbasin 2), a period of 3 steps, and the
// grid folders below output/, which a file that writes grids in the period needs when it is read.
void set_grid_basin() {
    test::set_three_zone_grid_basin();
    IDAY = 3;
    make_grid_folders("output");
}

void write_zones_file(const std::string& text) { talven::testing::write_file("input/zones_for_cells.txt", text); }

TEST(ZonesForCells, KeysWindowHeaderAndTable) {
    WorkingFolder folder("zones-keys");
    set_grid_basin();
    make_grid_folders("results");
    write_zones_file("comment line\n"
                     "   write_output: 1 (ignored)\n"
                     "1\n"
                     "nd_start:\n"
                     "  7\n"
                     "nd_start:\n"
                     "2\n"
                     "nd_end:\n"
                     "3, \n"
                     "output_path:\n"
                     "results/\n" +
                     HEADER +
                     "---\n"
                     "zone row col weight\n"
                     "1 1 1 0.25\n"
                     "3, 2, 3, 2, 99\n"
                     "file_end\n"
                     "anything after the end\n");
    read_zones_for_cells();
    EXPECT_EQ(RASTER_FLAG, 1);
    EXPECT_EQ(ND_START, 2);  // the last of two blocks counts
    EXPECT_EQ(ND_END, 3);
    EXPECT_EQ(OUTPUT_PATH.str(), "results/");
    EXPECT_EQ(RASTER_NCOLS, 3);
    EXPECT_EQ(RASTER_NROWS, 2);
    EXPECT_EQ(NODATA_VALUE, -9999.0f);
    EXPECT_EQ(RASTER_HEADER(7).str(), "projection none");  // left-adjusted
    ASSERT_EQ(CELLS_FOR_STATES.upper(0), 2);
    EXPECT_EQ(CELLS_FOR_STATES(1, W), 0.25f);
    EXPECT_EQ(CELLS_FOR_STATES(2, NZS), 3.0f);
    EXPECT_EQ(CELLS_FOR_STATES(2, W), 2.0f);
}

TEST(ZonesForCells, TablesWithoutRowsOrWithoutEnd) {
    WorkingFolder folder("zones-tables");
    set_grid_basin();
    struct Case {
        const char* what;
        std::string text;
        int rows;
    };
    const Case cases[] = {
        {"title then file_end", HEADER + "---\ntitle\nfile_end\n", 0},
        {"title then end of file", HEADER + "---\ntitle\n", 0},
        {"separator at the end of the file", HEADER + "---\n", 0},
        {"no file_end: every line after the title is a row", HEADER + "---\ntitle\n1 1 1 1\n2 2 2 1\n", 2},
        {"the last separator counts", HEADER + "---\nx\n---\ntitle\n1 1 1 1\nfile_end\n", 1},
    };
    for (const Case& c : cases) {
        write_zones_file(c.text);
        read_zones_for_cells();
        EXPECT_EQ(CELLS_FOR_STATES.allocated() ? CELLS_FOR_STATES.upper(0) : 0, c.rows) << c.what;
    }
}

TEST(ZonesForCells, SwitchedOffNeedsNoHeader) {
    WorkingFolder folder("zones-off");
    set_grid_basin();
    write_zones_file("write_output:\n0\n---\ntitle\n2 5 5 1\nfile_end\n");
    read_zones_for_cells();
    EXPECT_EQ(RASTER_FLAG, 0);
    EXPECT_FALSE(RASTER_HEADER_READ);
}

// A run whose file writes no grid holds neither the grid nor its table, header or not; the file is
// still read and checked whole.
bool grid_tables_held();

TEST(ZonesForCells, SwitchedOffHoldsNoGrid) {
    WorkingFolder folder("zones-off-grid");
    set_grid_basin();
    // Nothing held from an earlier test of this process.
    STATES_RASTER.allocate(Bounds{1, 0}, Bounds{1, 0});
    CELLS_FOR_STATES.allocate(Bounds{1, 0}, Bounds{1, 4});
    for (Array1<float>* a : {&COMPUTATION_MASK}) a->allocate(Bounds{1, 0});
    for (Array1<int>* a : {&CELL_START, &CELL_TABLE_ROWS}) a->allocate(Bounds{1, 0});
    write_zones_file("write_output:\n0\n" + HEADER + "---\ntitle\n1 1 1 1\n2 2 3 1\nfile_end\n");
    read_zones_for_cells();
    EXPECT_EQ(RASTER_FLAG, 0);
    EXPECT_FALSE(RASTER_HEADER_READ);
    for (const bool held : {STATES_RASTER.allocated(), CELLS_FOR_STATES.allocated(), COMPUTATION_MASK.allocated(),
                            CELL_START.allocated(), CELL_TABLE_ROWS.allocated()})
        EXPECT_FALSE(held);
}

// The rows of the table matter only to the grid writer: where the file writes no grid, a row that
// names no zone of the basin, lies outside the grid or gives a number beyond a 32-bit real (an
// infinity) or a NaN is taken; where it writes grids, each is refused at its line. A row that does
// not read as four numbers is refused either way.
TEST(ZonesForCells, RowsOnlyTheGridWriterCannotTakeAreTakenWhereNoGridIsWritten) {
    WorkingFolder folder("zones-off-rows");
    set_grid_basin();
    struct Case {
        const char* row;    // on line 14, after a valid row on line 13
        const char* fault;  // of the file that writes grids, at line 14
        bool taken_without_grids;
    };
    const Case cases[] = {
        {"0 1 1 1", "\"0 1 1 1\" names no zone of the basin", true},
        {"9 1 1 1", "\"9 1 1 1\" names no zone of the basin", true},
        {"2 3 3 1", "the cell at grid row 3, column 3 lies outside the grid of 2 rows and 3 columns", true},
        {"2 1 0 1", "the cell at grid row 1, column 0 lies outside", true},
        {"2 1 1 inf", "value 4: 'inf' is not a finite number", true},
        {"2 1 1 -Infinity", "value 4: '-Infinity' is not a finite number", true},
        {"2 1 1 1e39", "value 4: '1e39' is not a finite number", true},
        {"nan 1 1 1", "value 1: 'nan' is not a finite number", true},
        {"2 1e39 1 1", "value 2: '1e39' is not a finite number", true},
        {"2 1 1 x", "a table row needs four numbers: zone, grid row, grid column and weight; value 4: 'x' cannot be "
                    "read as a number", false},
        {"2 1 1 'nan'", "value 4: 'nan'", false},
        {"2 1 1", "a table row needs four numbers", false},
    };
    for (const Case& c : cases) {
        const std::string table = "---\ntitle\n1 1 1 1\n" + std::string(c.row) + "\n3 2 3 1\nfile_end\n";
        write_zones_file("write_output:\n0\n" + HEADER + table);
        RASTER_FLAG = 1;
        if (c.taken_without_grids) {
            read_zones_for_cells();
            EXPECT_EQ(RASTER_FLAG, 0) << c.row;
            EXPECT_FALSE(grid_tables_held()) << c.row;
        } else {
            const std::string console = console_of_failing_call([] { read_zones_for_cells(); });
            EXPECT_NE(console.find("line 14: "), std::string::npos) << c.row << "\n" << console;
            EXPECT_NE(console.find(c.fault), std::string::npos) << c.row << "\n" << console;
        }
        write_zones_file("write_output:\n1\n" + HEADER + table);
        RASTER_FLAG = 1;
        fs::remove("errorfile.log");
        const std::string console = console_of_failing_call([] { read_zones_for_cells(); });
        EXPECT_NE(console.find("line 14: "), std::string::npos) << c.row << "\n" << console;
        EXPECT_NE(console.find(c.fault), std::string::npos) << c.row << "\n" << console;
        EXPECT_NE(test::read_text("errorfile.log").find(" Error #: 20"), std::string::npos) << c.row;
    }
}

// What a reading of the file built (the grid, the table, its work values and its index) is given
// back before the file is read again: a second reading that switches the grid files off holds none
// of it, and one that is refused (here at the end of the file, after every row is read) holds
// none of it when the program stops.
bool grid_tables_held() {
    return RASTER_HEADER_READ || STATES_RASTER.allocated() || CELLS_FOR_STATES.allocated() ||
           COMPUTATION_MASK.allocated() || CELL_START.allocated() || CELL_TABLE_ROWS.allocated();
}

[[noreturn]] void report_grid_tables_at_stop(int) {
    std::fputs(grid_tables_held() ? "the old grid is still held\n" : "nothing of the old grid held\n", stderr);
    std::fflush(stderr);
    std::_Exit(grid_tables_held() ? 1 : 0);
}

TEST(ZonesForCells, ReadingAgainGivesBackWhatTheLastReadingBuilt) {
    WorkingFolder folder("zones-read-again");
    set_grid_basin();
    const std::string taken = "write_output:\n1\n" + HEADER + "---\ntitle\n1 1 1 1\n2 2 3 1\nfile_end\n";
    write_zones_file(taken);
    read_zones_for_cells();
    ASSERT_TRUE(RASTER_HEADER_READ);
    for (const bool held : {STATES_RASTER.allocated(), CELLS_FOR_STATES.allocated(), COMPUTATION_MASK.allocated(),
                            CELL_START.allocated(), CELL_TABLE_ROWS.allocated()})
        ASSERT_TRUE(held);

    write_zones_file("write_output:\n0\n---\ntitle\n1 1 1 1\nfile_end\n");
    read_zones_for_cells();
    EXPECT_FALSE(grid_tables_held());

    write_zones_file(taken);
    read_zones_for_cells();
    ASSERT_TRUE(grid_tables_held());
    write_zones_file("write_output:\n1\n" + HEADER + "---\ntitle\n1 1 1 1\n2 3 3 1\nfile_end\n");
    EXPECT_EXIT(
        {
            if (!std::freopen("console.txt", "w", stdout)) std::_Exit(3);
            console_use_input_text("");
            set_stop_hook(report_grid_tables_at_stop);
            read_zones_for_cells();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(0), "nothing of the old grid held");
}

struct Refusal {
    const char* what;
    std::string text;  // file content; empty = no file
    std::string message;
};

TEST(ZonesForCells, RefusesMalformedFilesWithError20) {
    WorkingFolder folder("zones-refusals");
    set_grid_basin();
    const Refusal cases[] = {
        {"missing file", "", "zones_for_cells.txt" + std::string(81, ' ') + " file does not exist"},
        // Without the separator the line where the scan ends is named: the last of the file (8 lines of
        // the header, the title and a row), or "file_end".
        {"no separator", HEADER + "title\n1 1 1 1\n",
         "line 10: the line \"---\" that ends the key section is missing up to the end of the file"},
        {"file_end before the separator", HEADER + "file_end\n---\ntitle\n",
         "line 9: the line \"---\" that ends the key section is missing before \"file_end\""},
        // So is a missing raster header where grid files are to be written.
        {"no header while grids are written", "---\ntitle\n1 1 1 1\n",
         "line 3: grid files are to be written, but \"raster_header:\" is missing up to the end of the file"},
        {"no header before file_end", "write_output:\n1\n---\ntitle\n1 1 1 1\nfile_end\nraster_header:\n",
         "line 6: grid files are to be written, but \"raster_header:\" is missing before \"file_end\""},
        // A key word with more after it than what gives no value is no key: "raster_header:x" is a
        // comment line.
        {"key word with a letter after it", "raster_header:x\n" + HEADER.substr(HEADER.find('\n') + 1) + "---\ntitle\n",
         "line 10: grid files are to be written, but \"raster_header:\" is missing up to the end of the file"},
        {"row below the grid", HEADER + "---\ntitle\n1 3 1 1\n",
         "line 11: the cell at grid row 3, column 1 lies outside the grid of 2 rows and 3 columns"},
        {"column 0", HEADER + "---\ntitle\n1 1 1 1\n1 1 0 1\n", "line 12: the cell at grid row 1, column 0 lies outside"},
        // The table is checked against the grid that stands at the end of the file: a raster header
        // after "---" (its lines are rows of the table too) or a second, smaller one.
        {"header after the table",
         "write_output:\n1\n---\nraster_header:\n1 1 1 1 1\n1 1 1 1 1\n1 9 9 1\n1 1 1 1\n1 1 1 1\n"
         "1 1 1 1 1 1 -9999\n1 1 1 1\nfile_end\n",
         "line 7: the cell at grid row 9, column 9 lies outside the grid of 1 row and 1 column"},
        {"two headers", HEADER + "---\nraster_header:\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1\n1 1 1 1\n1 1 1 1\n"
                                 "1 1 1 1 1 1 -9999\n1 1 1 1\n3 2 3 1\nfile_end\n",
         "line 18: the cell at grid row 2, column 3 lies outside the grid of 1 row and 1 column"},
        {"zone 0", HEADER + "---\ntitle\n0 1 1 1\n", "line 11: \"0 1 1 1\" names no zone of the basin"},
        {"zone beyond the basin", HEADER + "---\ntitle\n4 1 1 1\n", "names no zone of the basin"},
        {"short row", HEADER + "---\ntitle\n1 1 1\n", "line 11: a table row needs four numbers"},
        {"row that is no number", HEADER + "---\ntitle\n1 1 x 1\n", "line 11: a table row needs four numbers"},
        {"blank table line", HEADER + "---\ntitle\n1 1 1 1\n\n2 1 1 1\n", "line 12: a table row needs four numbers"},
        {"value of nd_start", "nd_start:\nfirst\n" + HEADER + "---\ntitle\n", "line 2: the value of \"nd_start:\" is not"},
        {"nd_end beyond a 32-bit integer", "nd_end:\n2147483648\n" + HEADER + "---\ntitle\n",
         "line 2: the value of \"nd_end:\" is not a whole number within the range of its value"},
        // Quoted digits are text to the reader, however large or small they read without quotes.
        {"quoted digits beyond a 32-bit integer", "write_output:\n'3000000000'\n" + HEADER + "---\ntitle\n",
         "line 2: the value of \"write_output:\" is quoted text, not a whole number"},
        {"quoted digits after blanks and a comma", "nd_start:\n , \"1\"\n" + HEADER + "---\ntitle\n",
         "line 2: the value of \"nd_start:\" is quoted text, not a whole number"},
        {"value line missing", "nd_end:\n", "line 1: the file ends before the line that \"nd_end:\" needs"},
        {"header cut short", "raster_header:\nncols 3\nnrows 2\n", "line 1: the file ends before the lines"},
        {"header without columns", "raster_header:\nncols\nnrows 2\na\nb\nc\nNODATA_value 0\nd\n---\nt\n",
         "line 2: no number of columns"},
        // A folder prefix that leads out of the working folder, named at its line: a ".." part,
        // also one that would come back into output/, is refused by the rule of file names.
        {"output path leaving the folder", "output_path:\n../elsewhere/\n" + HEADER + "---\ntitle\n",
         "line 2: the output path \"../elsewhere/\" must be a relative folder inside the working folder"},
        {"output path back into output/", "nd_end:\n3\noutput_path:\nx/../output/\n" + HEADER + "---\ntitle\n",
         "line 4: the output path \"x/../output/\" must be a relative folder inside the working folder"},
        {"absolute output path", "output_path:\n/tmp/\n" + HEADER + "---\ntitle\n",
         "line 2: the output path \"/tmp/\" must be a relative folder"},
        // Values that are numbers but describe no grid or no share of a cell. A weight of 0 or
        // below, or one that is not a number, is taken (RowsOfWeightZeroOrBelowOrNotANumber...); an
        // infinite one leaves the cell without a mean, and a zone, row or column that is not a number
        // names no zone or cell. Quoted, "nan" is text, no number at all.
        {"infinite weight", HEADER + "---\ntitle\n1 1 1 inf\n",
         "line 11: a table row needs four numbers: zone, grid row, grid column and weight; value 4: 'inf' is not a finite number"},
        {"negative infinite weight", HEADER + "---\ntitle\n1 1 1 0\n2 1 2 -Infinity\n",
         "line 12: a table row needs four numbers: zone, grid row, grid column and weight; value 4: '-Infinity' is not a finite number"},
        {"weight beyond a 32-bit real", HEADER + "---\ntitle\n1 1 1 1e39\n",
         "line 11: a table row needs four numbers: zone, grid row, grid column and weight; value 4: '1e39' is not a finite number"},
        {"quoted NaN weight", HEADER + "---\ntitle\n1 1 1 'nan'\n",
         "line 11: a table row needs four numbers: zone, grid row, grid column and weight; value 4: 'nan'"},
        {"NaN zone", HEADER + "---\ntitle\nnan 1 1 1\n",
         "line 11: a table row needs four numbers: zone, grid row, grid column and weight; value 1: 'nan' is not a finite number"},
        {"NaN grid row", HEADER + "---\ntitle\n1 NaN 1 1\n",
         "line 11: a table row needs four numbers: zone, grid row, grid column and weight; value 2: 'NaN' is not a finite number"},
        {"NaN grid column", HEADER + "---\ntitle\n1 1 1 1\n1 1 -nan 1\n",
         "line 12: a table row needs four numbers: zone, grid row, grid column and weight; value 3: '-nan' is not a finite number"},
        // A grid of no columns (a negative number counts as 0) has no cell for a row to lie in.
        {"row on a grid of no columns",
         "raster_header:\nncols -4\nnrows 2\nxllcorner 1\nyllcorner 2\ncellsize 3\nNODATA_value 0\nd\n---\nt\n1 1 1 1\n",
         "line 11: the cell at grid row 1, column 1 lies outside the grid of 2 rows and 0 columns"},
        // The header's counts are read from the 6th character of their lines: a tab before the key
        // word stands where the Esri label does, and leaves no number there.
        {"tab before ncols", "raster_header:\n\tncols 3\nnrows 2\na\nb\nc\nNODATA_value 0\nd\n---\nt\n",
         "line 2: no number of columns after the first 5 characters"},
        {"NaN no-data value", "raster_header:\nncols 3\nnrows 2\nxllcorner 1\nyllcorner 2\ncellsize 3\nNODATA_value NaN\nd\n---\nt\n",
         "line 7: no no-data value after the first 12 characters"},
    };
    for (const Refusal& c : cases) {
        fs::remove("input/zones_for_cells.txt");
        fs::remove("errorfile.log");
        if (!c.text.empty()) write_zones_file(c.text);
        const std::string console = console_of_failing_call([] { read_zones_for_cells(); });
        EXPECT_NE(console.find(c.message), std::string::npos) << c.what << "\n" << console;
        EXPECT_NE(console.find(" Press key to terminate"), std::string::npos) << c.what;
        EXPECT_NE(test::read_text("errorfile.log").find(" Error #: 20"), std::string::npos) << c.what;
    }
}

// Memory that the system does not give, under an address-space limit a few MB above what the
// reading process holds: the grid of 4000 x 2500 cells (80 MB with its index) and a table of
// 1 000 000 rows (16 MB as read) are refused with error 20 at a line of the file, not ended by
// std::bad_alloc.
//
// The limit bounds the address space, not the memory the allocator holds free inside it. A child
// forked from a test process that has run other tests (model runs with their teams of threads)
// inherits their freed blocks and reads the whole table into them: the limit is then first met by
// the next allocation, and the file is refused elsewhere. So the reading runs in a process of its
// own, started anew for this test alone, which holds nothing but the test's set-up.
TEST(ZonesForCells, MemoryThatIsNotGivenIsError20AtALine) {
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer build reserves its shadow memory beyond any address-space limit";
    WorkingFolder folder("zones-no-memory", test::death_test_folder);
    const test::ThreadsafeDeathTests fresh_process;
    const bool death_test_child = !GTEST_FLAG_GET(internal_run_death_test).empty();
    set_grid_basin();
    struct Case {
        const char* what;
        std::string ncols, nrows;
        long rows;
        std::string message;
    };
    const Case cases[] = {
        {"grid", "4000", "2500", 1, "line 2: not enough memory for a grid of this size and its index"},
        {"table", "1000", "400", 1000000, "not enough memory to read the file up to this line"},
    };
    for (const Case& c : cases) {
        // The child of each case runs this loop again up to its own case: it finds the file of
        // its case in the parent's folder, as the parent left it.
        if (!death_test_child) {
            fs::remove("errorfile.log");
            std::ofstream out("input/zones_for_cells.txt");
            out << "raster_header:\nncols " << c.ncols << "\nnrows " << c.nrows
                << "\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\nnone\n---\ntitle\n";
            for (long k = 0; k < c.rows; ++k) out << "1 1 1 1\n";
            out.close();
            ASSERT_TRUE(out) << c.what << ": the zones-for-cells file could not be written";
        }
        const std::string console = console_of_failing_call([] {
            // What this process holds now, and 4 MB more.
            std::ifstream statm("/proc/self/statm");
            long pages = 0;
            statm >> pages;
            const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (4L << 20);
            const rlimit as{limit, limit};
            setrlimit(RLIMIT_AS, &as);
            read_zones_for_cells();
        });
        EXPECT_NE(console.find(" ERROR: zones-for-cells file input/zones_for_cells.txt"), std::string::npos)
            << c.what << "\n" << console;
        EXPECT_NE(console.find(c.message), std::string::npos) << c.what << "\n" << console;
        EXPECT_NE(console.find("not enough memory"), std::string::npos) << c.what << "\n" << console;
        EXPECT_NE(test::read_text("errorfile.log").find(" Error #: 20"), std::string::npos) << c.what;
    }
}

// The output path is taken whole: up to its field of 50 characters (what gives no value at its end
// not counted) it names the folder of the grid files as it stands; one character more is refused
// at its line, never cut to another folder's name. With the grid files switched off the path is
// not used, and nothing is checked.
TEST(ZonesForCells, OutputPathUpToItsFieldIsTakenWholeALongerOneIsRefused) {
    WorkingFolder folder("zones-path-length");
    set_grid_basin();
    const std::string fifty = "results/" + std::string(41, 'a') + "/";  // 50 characters
    ASSERT_EQ(fifty.size(), 50u);
    struct Case {
        const char* what;
        std::string write_output, value_line;
        std::string taken;    // the folder prefix taken; empty: refused
        std::string message;  // of the refusal
    };
    const Case cases[] = {
        {"50 characters", "1", fifty, fifty, ""},
        {"50 characters, blanks and a comma after them", "1", fifty + "   ,  ", fifty, ""},
        {"51 characters", "1", "results/" + std::string(42, 'a') + "/", "",
         "line 4: the output path has 51 characters, more than the 50 that an output path may hold"},
        {"51 characters, the first a blank", "1", " " + fifty, "",
         "line 4: the output path has 51 characters, more than the 50 that an output path may hold"},
        {"67 characters", "1", "output/" + std::string(59, 'b') + "/", "",
         "line 4: the output path has 67 characters, more than the 50 that an output path may hold"},
        {"67 characters, grid files switched off", "0", "output/" + std::string(59, 'b') + "/",
         "output/" + std::string(43, 'b'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("errorfile.log");
        write_zones_file("write_output:\n" + c.write_output + "\noutput_path:\n" + c.value_line + "\n" + HEADER +
                         "---\ntitle\n1 1 1 1\nfile_end\n");
        if (c.taken.empty()) {
            const std::string console = console_of_failing_call([] { read_zones_for_cells(); });
            EXPECT_NE(console.find(" ERROR: zones-for-cells file input/zones_for_cells.txt, " + c.message),
                      std::string::npos)
                << console;
            EXPECT_NE(test::read_text("errorfile.log").find(" Error #: 20"), std::string::npos);
            continue;
        }
        if (c.write_output == "1") make_grid_folders(c.taken);
        read_zones_for_cells();
        EXPECT_EQ(OUTPUT_PATH.str(), c.taken);
        if (RASTER_FLAG != 1) continue;
        set_step_date(1, 2001, 1, 1, 6, 0, 1.0f);
        write_zone_rasters(1);
        EXPECT_TRUE(fs::exists(c.taken + "grid/SWE/SWE_200101010600.asc"));
    }
}

// The folder prefix is refused at its line where the way to its grid folders leads out of the
// folder it starts from, naming the link and its target, or holds a loop of links or more than 40
// links, naming where the walk met the link past the 40th; a relative link that climbs above its
// folder and comes down into it again is taken, as an absolute one into it is.
TEST(ZonesForCells, OutputPathThroughLinksIsRefusedAtItsLineWhereTheWayLeadsOutOrLoops) {
    WorkingFolder folder("zones-link");
    set_grid_basin();
    const fs::path outside = talven::testing::scratch_folder("zones-link-target");
    fs::create_directory_symlink(outside, "linked");
    fs::create_directories("output/realgrid");
    make_grid_folders("output/realgrid");
    fs::create_directory_symlink("../output/realgrid", "output/back-inside");
    fs::create_directory_symlink("../grids", "output/climbs-out");
    fs::create_directory_symlink("b", "output/a");
    fs::create_directory_symlink("a", "output/b");
    // output/c0 -> c1 -> ... -> c40 -> realgrid: 41 links.
    for (int k = 0; k <= 40; ++k)
        fs::create_directory_symlink(k < 40 ? "c" + std::to_string(k + 1) : std::string("realgrid"),
                                     "output/c" + std::to_string(k));
    struct Case {
        const char* prefix;
        std::string fault;  // empty: taken
    };
    const Case cases[] = {
        {"output/back-inside/", ""},
        {"linked/", "the output path \"linked/\" cannot be used: the link \"linked\" (to \"" + outside.string() +
                        "\") leads out of the working folder"},
        {"output/climbs-out/", "the output path \"output/climbs-out/\" cannot be used: the link \"output/climbs-out\" (to "
                               "\"../grids\") leads out of output/"},
        {"output/a/", "the output path \"output/a/\" cannot be used: its way holds a loop of links, or more than 40 "
                      "links: the walk met the link after the 40th, \"output/a\" (to \"b\"), in the folder \"output/\""},
        {"output/c0/", "the output path \"output/c0/\" cannot be used: its way holds a loop of links, or more than 40 "
                       "links: the walk met the link after the 40th, \"output/c40\" (to \"realgrid\"), in the folder "
                       "\"output/\""},
    };
    for (const Case& c : cases) {
        write_zones_file("output_path:\n" + std::string(c.prefix) + "\n" + HEADER + "---\ntitle\n");
        RASTER_FLAG = 1;
        if (c.fault.empty()) {
            read_zones_for_cells();
            EXPECT_EQ(RASTER_FLAG, 1) << c.prefix;
            continue;
        }
        const std::string console = console_of_failing_call([] { read_zones_for_cells(); });
        EXPECT_NE(console.find("line 2: " + c.fault), std::string::npos) << c.prefix << "\n" << console;
    }
    // A grid folder below the prefix that is a link, named with its target.
    fs::create_directories("output/grid");
    make_grid_folders("output");
    fs::remove("output/grid/SWE");
    fs::create_directory_symlink("../../grids/SWE", "output/grid/SWE");
    write_zones_file("output_path:\noutput/\n" + HEADER + "---\ntitle\n");
    const std::string console = console_of_failing_call([] { read_zones_for_cells(); });
    EXPECT_NE(console.find("line 2: the grid folder \"output/grid/SWE/\" cannot be used: the link "
                           "\"output/grid/SWE\" (to \"../../grids/SWE\") leads out of output/"),
              std::string::npos)
        << console;
    fs::remove_all(outside);
}

// The twelve grid folders are checked when the file is read, where the window of grid steps holds
// a step of the period (1 to IDAY = 3): the first that does not exist, or is no folder, is named at
// the line of the output path (at the file where the file sets no path), with error 20, before
// any grid file is written. A window outside the period writes no grid, and needs no folder.
TEST(ZonesForCells, GridFoldersAreCheckedWhenTheFileIsReadWhereTheWindowHoldsAStep) {
    WorkingFolder folder("zones-grid-folders");
    set_grid_basin();
    make_grid_folders("output/some");
    fs::remove("output/some/grid/Prec");
    fs::remove("output/some/grid/SWE");
    make_grid_folders("output/file");
    fs::remove("output/file/grid/SWE");
    talven::testing::write_file("output/file/grid/SWE", "a file in the place of a folder\n");
    const std::string file = " ERROR: zones-for-cells file input/zones_for_cells.txt";
    struct Case {
        const char* what;
        std::string keys;   // the keys before the raster header
        std::string fault;  // after the file's name; empty: taken
    };
    const Case cases[] = {
        {"a prefix without its closing slash", "output_path:\noutput/mygrids\n",
         ", line 2: the grid folder \"output/mygridsgrid/snowfall/\" cannot be used: it does not exist"},
        {"a window that holds the last step", "output_path:\noutput/mygrids\nnd_start:\n3\n",
         ", line 2: the grid folder \"output/mygridsgrid/snowfall/\" cannot be used: it does not exist"},
        {"a window that begins before the period", "nd_start:\n-5\nnd_end:\n1\noutput_path:\noutput/mygrids\n",
         ", line 6: the grid folder \"output/mygridsgrid/snowfall/\" cannot be used: it does not exist"},
        {"two folders missing: the first in the order of writing",
         "output_path:\noutput/some/\n", ", line 2: the grid folder \"output/some/grid/SWE/\" cannot be used: it does not exist"},
        {"a file in the place of a folder", "output_path:\noutput/file/\n",
         ", line 2: the grid folder \"output/file/grid/SWE/\" cannot be used: Not a directory"},
        {"no output path: output/", "", ": the grid folder \"output/grid/snowfall/\" cannot be used: it does not exist"},
        {"a window after the period", "output_path:\noutput/mygrids\nnd_start:\n4\n", ""},
        {"a window that ends before it begins", "output_path:\noutput/mygrids\nnd_start:\n5\nnd_end:\n3\n", ""},
        {"a window before the period", "output_path:\noutput/mygrids\nnd_start:\n0\nnd_end:\n0\n", ""},
        {"every folder there", "output_path:\noutput/\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool plain_missing = c.keys.empty();
        if (plain_missing) fs::remove_all("output/grid");
        write_zones_file(c.keys + HEADER + "---\ntitle\n1 1 1 1\nfile_end\n");
        ND_START = 1;
        ND_END = 2147483647;
        RASTER_FLAG = 1;
        fs::remove("errorfile.log");
        if (c.fault.empty()) {
            read_zones_for_cells();
            EXPECT_EQ(RASTER_FLAG, 1);
        } else {
            const std::string console = console_of_failing_call([] { read_zones_for_cells(); });
            EXPECT_NE(console.find(file + c.fault + "\n"), std::string::npos) << console;
            EXPECT_NE(test::read_text("errorfile.log").find(" Error #: 20"), std::string::npos);
        }
        if (plain_missing) make_grid_folders("output");
    }
    EXPECT_FALSE(fs::exists("output/mygridsgrid"));
}

// A grid folder that may not be written is named with the system's reason, met as the folder's
// owner meets it (a process of root drops the capabilities that pass over permission bits).
TEST(ZonesForCells, AGridFolderThatMayNotBeWrittenIsNamedWhenTheFileIsRead) {
    WorkingFolder folder("zones-grid-folder-mode");
    set_grid_basin();
    write_zones_file("output_path:\noutput/\n" + HEADER + "---\ntitle\n1 1 1 1\nfile_end\n");
    fs::permissions("output/grid/SurFlow", fs::perms::owner_read | fs::perms::owner_exec);
    const pid_t probe = ::fork();
    if (probe == 0)
        std::_Exit(test::meet_permission_bits() && ::faccessat(AT_FDCWD, "output/grid/SurFlow", W_OK, AT_EACCESS) != 0
                       ? 0
                       : 1);
    int status = 1;
    const bool met = probe > 0 && ::waitpid(probe, &status, 0) == probe && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!met) {
        fs::permissions("output/grid/SurFlow", fs::perms::owner_all);
        GTEST_SKIP() << "this process writes a folder of mode 500 all the same";
    }
    const std::string console = console_of_failing_call([] {
        if (!test::meet_permission_bits()) std::_Exit(3);
        read_zones_for_cells();
    });
    fs::permissions("output/grid/SurFlow", fs::perms::owner_all);
    EXPECT_NE(console.find(" ERROR: zones-for-cells file input/zones_for_cells.txt, line 2: the grid folder "
                           "\"output/grid/SurFlow/\" cannot be used: Permission denied\n"),
              std::string::npos)
        << console;
}

// Zone values of the snow water equivalent: zone 1 = 4, zone 2 = 8, zone 3 = 100.
void set_swe() {
    SWWZON_B(1, 1) = 4.0f;
    SWWZON_B(1, 2) = 8.0f;
    SWWZON_B(2, 1) = 100.0f;
}

std::string header_line(const std::string& text) { return text + std::string(50 - text.size(), ' '); }

TEST(ZoneRasters, WeightedMeansOfTheZonesOfEachCell) {
    WorkingFolder folder("rasters");
    set_grid_basin();
    make_grid_folders("output");
    write_zones_file(HEADER +
                     "---\n"
                     "title\n"
                     "1 1 1 0.5\n"          // (1,1): one zone
                     "1 1 2 0.25\n"         // (1,2): 0.25 x 4 + 0.75 x 8 = 7
                     "2 1 2 0.75\n"
                     "1 1 3 1\n"            // (1,3): weights 1 and 3 give the same mean
                     "2 1 3 3\n"
                     "3 2 1 0.5\n"          // (2,1): equal weights: (100 + 4) / 2
                     "1 2 1 0.5\n"
                     "2 2 3 1\n"            // (2,3): zone 2 twice and zone 1: (8 + 8 + 4) / 3
                     "1 2 3 1\n"
                     "2 2 3 1\n"
                     "3 1.5 2 1\n"          // not a whole row: no cell
                     "file_end\n");         // (2,2): no zone
    read_zones_for_cells();
    set_swe();
    set_step_date(2, 2001, 3, 1, 0, 0, 1.0f);
    write_zone_rasters(2);

    for (const char* f : {"snowfall/PSNOW_", "MELT/MELT_", "SWE/SWE_", "Sublimation/Subli_", "EVAPOAkt/EVAPO_",
                          "SoilMoist/BF_", "SurFlow/Surflow_", "InterFlow/IntFlow_", "GWnew/GWnew_",
                          "EVAPOPot/EVAPOpot_", "Prec/Prec_", "LT/LT_"})
        EXPECT_TRUE(fs::exists(std::string("output/grid/") + f + "200103010000.asc")) << f;

    const auto lines = crlf_lines("output/grid/SWE/SWE_200103010000.asc");
    ASSERT_EQ(lines.size(), 9u);
    const char* header[] = {"ncols 3", "nrows 2", "xllcorner 100", "yllcorner 200", "cellsize 50",
                            "NODATA_value -9999", "projection none"};
    for (int h = 0; h < 7; ++h) EXPECT_EQ(lines[h], header_line(header[h]));
    EXPECT_EQ(lines[7], "         4.0000         7.0000         7.0000");
    EXPECT_EQ(lines[8], "        52.0000     -9999.0000         6.6667");

    // Another variable is mapped by the same table: zone 2 alone differs from 0.
    QAB2ZON_B(1, 2) = 2.0f;
    write_zone_rasters(2);
    const auto inter = crlf_lines("output/grid/InterFlow/IntFlow_200103010000.asc");
    EXPECT_EQ(inter[7], "         0.0000         1.5000         1.5000");
    EXPECT_EQ(inter[8], "         0.0000     -9999.0000         1.3333");
}

// The grid rows of the file of one variable (its prefix below grid/) written for step 2, 1 March
// 2001 00:00, from the zone values as they stand.
std::vector<std::string> grid_rows_of_step_2(const std::string& variable) {
    set_step_date(2, 2001, 3, 1, 0, 0, 1.0f);
    write_zone_rasters(2);
    const auto lines = crlf_lines("output/grid/" + variable + "200103010000.asc");
    if (lines.size() != 9u) return lines;
    return {lines[7], lines[8]};
}

// A weight of 0 or below, and one that is not a number, is taken as 1.1920929E-7 (2 to the power
// -23), as is every weight below it (1e-9 and 1e-8 weigh alike): a cell whose rows all weigh so
// holds the plain mean of its zones (each row counts once, a zone listed twice twice), and such a
// row beside one of weight 1 shifts the cell by about 1.2E-7 x the difference of the two zones'
// values, below the four decimals of a grid file. Zones 1, 2 and 3 hold 4, 8 and 100 mm.
TEST(ZoneRasters, RowsOfWeightZeroOrBelowOrNotANumberGiveThePlainMean) {
    WorkingFolder folder("rasters-weight-zero");
    set_grid_basin();
    make_grid_folders("output");
    write_zones_file(HEADER +
                     "---\n"
                     "title\n"
                     "1 1 1 -5\n"        // (1,1): zone 1 alone: 4
                     "1 1 2 1e-9\n"      // (1,2): (4 + 8) / 2 = 6
                     "2 1 2 1e-8\n"
                     "1 1 3 0\n"         // (1,3): (4 + 8 + 100) / 3 = 37.3333
                     "2 1 3 nan\n"
                     "3 1 3 -0\n"
                     "1 2 1 NaN\n"       // (2,1): (1.2E-7 x 4 + 100) / (1 + 1.2E-7) = 99.999989
                     "3 2 1 1\n"
                     "2 2 3 -1e-30\n"    // (2,3): zone 2 twice and zone 1: (8 + 8 + 4) / 3 = 6.6667
                     "1 2 3 -3.4e38\n"
                     "2 2 3 0.0\n"
                     "file_end\n");      // (2,2): no zone
    read_zones_for_cells();
    ASSERT_EQ(CELLS_FOR_STATES.upper(0), 11);
    for (int k = 1; k <= 11; ++k)
        EXPECT_EQ(CELLS_FOR_STATES(k, W), k == 8 ? 1.0f : 1.1920929E-7f) << "row " << k;
    set_swe();
    EXPECT_EQ(grid_rows_of_step_2("SWE/SWE_"), (std::vector<std::string>{"         4.0000         6.0000        37.3333",
                                                                          "       100.0000     -9999.0000         6.6667"}));
}

// Weights up to the largest 32-bit real give the weighted mean of a cell, as ordinary ones do,
// where the sum of the weights overflows (two rows of 3e38), lies so high that its inverse is no
// normal number (one row of 3e38: 1 / 3e38 = 3.3e-39), or a weight times a zone value overflows
// (5e37 x 100). Zones 1, 2 and 3 hold 4, 8 and 100 mm; each cell by hand:
//   (1,1) zone 1 alone, weight 3e38: 4;
//   (1,2) zones 1 and 2, 3e38 each: (4 + 8) / 2 = 6;
//   (1,3) zones 1 and 2, 1e38 and 3e38 (3.0000000 to 7 digits): (1 x 4 + 3 x 8) / 4 = 7;
//   (2,1) zone 3 with the largest weight, 3.4028235e38, and zone 1 with 1: 100 (zone 1 adds 3e-38);
//   (2,2) zones 2 and 1, 1e30 and 3e30, a sum within range: (8 + 3 x 4) / 4 = 5;
//   (2,3) zone 3 alone, weight 5e37: 100.
// The temperature grid shows means of negative values: zones -2, -6 and -10 degrees C, cell (1,3)
// (1 x -2 + 3 x -6) / 4 = -5, cell (2,2) (1 x -6 + 3 x -2) / 4 = -3.
TEST(ZoneRasters, WeightsUpToTheLargestRealGiveTheWeightedMean) {
    WorkingFolder folder("rasters-large-weights");
    set_grid_basin();
    make_grid_folders("output");
    write_zones_file(HEADER +
                     "---\n"
                     "title\n"
                     "1 1 1 3e38\n"
                     "1 1 2 3e38\n"
                     "2 1 2 3e38\n"
                     "1 1 3 1e38\n"
                     "2 1 3 3e38\n"
                     "3 2 1 3.4028235e38\n"
                     "1 2 1 1\n"
                     "2 2 2 1e30\n"
                     "1 2 2 3e30\n"
                     "3 2 3 5e37\n"
                     "file_end\n");
    read_zones_for_cells();
    set_swe();
    DATATZON_B(1, 1) = -2.0f;
    DATATZON_B(1, 2) = -6.0f;
    DATATZON_B(2, 1) = -10.0f;
    EXPECT_EQ(grid_rows_of_step_2("SWE/SWE_"), (std::vector<std::string>{"         4.0000         6.0000         7.0000",
                                                                          "       100.0000         5.0000       100.0000"}));
    EXPECT_EQ(grid_rows_of_step_2("LT/LT_"), (std::vector<std::string>{"        -2.0000        -4.0000        -5.0000",
                                                                        "       -10.0000        -3.0000       -10.0000"}));
    DATATZON_B(1, 1) = DATATZON_B(1, 2) = DATATZON_B(2, 1) = 0.0f;
}

// Header lines 3, 4, 5 and 7 are not read: whatever they hold (no number, a number that is not
// finite, nothing) is copied into every grid file; so is a tab or a comma before or after any
// header line. Only the blanks before a line are dropped, and the line is filled with blanks to
// 50 characters.
TEST(ZoneRasters, HeaderLinesAreCopiedAsTheyStand) {
    WorkingFolder folder("rasters-header-copied");
    set_grid_basin();
    make_grid_folders("output");
    struct Case {
        const char* what;
        std::vector<std::string> lines;   // the seven header lines in the zones-for-cells file
        std::vector<std::string> copied;  // as every grid file holds them
    };
    const Case cases[] = {
        {"lines 3, 4, 5 and 7 hold no number or nothing",
         {"ncols 3", "nrows 2", "xllcorner nan", "yllcorner", "cellsize -inf", "NODATA_value -9999", ""},
         {"ncols 3", "nrows 2", "xllcorner nan", "yllcorner", "cellsize -inf", "NODATA_value -9999", ""}},
        {"tabs and commas before and after",
         {"ncols 3,", "nrows 2\t", "\txllcorner 100", ",yllcorner 200", " \t cellsize 50", "NODATA_value -9999,",
          "  ,\tprojection none"},
         {"ncols 3,", "nrows 2\t", "\txllcorner 100", ",yllcorner 200", "\t cellsize 50", "NODATA_value -9999,",
          ",\tprojection none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "raster_header:\n";
        for (const std::string& l : c.lines) text += l + "\n";
        write_zones_file(text + "---\ntitle\n1 1 1 1\nfile_end\n");
        read_zones_for_cells();
        set_step_date(1, 2001, 1, 1, 6, 0, 1.0f);
        write_zone_rasters(1);
        const auto lines = crlf_lines("output/grid/SWE/SWE_200101010600.asc");
        ASSERT_EQ(lines.size(), 9u);
        for (std::size_t h = 0; h < 7; ++h) EXPECT_EQ(lines[h], header_line(c.copied[h])) << "header line " << h + 1;
    }
}

// A negative number of columns or rows counts as 0: a grid of no columns writes its rows as
// empty lines after the header, a grid of no rows none.
TEST(ZoneRasters, GridOfNoCellsWritesItsHeaderAndEmptyRows) {
    WorkingFolder folder("rasters-no-cells");
    set_grid_basin();
    make_grid_folders("output");
    struct Case {
        const char* ncols;
        const char* nrows;
        std::size_t lines;  // of a grid file: the header and one line per row
    };
    const Case cases[] = {{"-3", "2", 9}, {"0", "4", 11}, {"5", "-2147483649", 7}, {"-2147483649", "-2147483649", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ncols) + " x " + c.nrows);
        write_zones_file(std::string("raster_header:\nncols ") + c.ncols + "\nnrows " + c.nrows +
                         "\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\nnone\n---\ntitle\nfile_end\n");
        read_zones_for_cells();
        EXPECT_TRUE(RASTER_NCOLS == 0 || RASTER_NROWS == 0);
        set_step_date(1, 2001, 1, 1, 6, 0, 1.0f);
        write_zone_rasters(1);
        const auto lines = crlf_lines("output/grid/LT/LT_200101010600.asc");
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[0], header_line(std::string("ncols ") + c.ncols));
        for (std::size_t k = 7; k < lines.size(); ++k) EXPECT_EQ(lines[k], "") << "line " << k + 1;
    }
}

TEST(ZoneRasters, EmptyTableWritesNodataGrids) {
    WorkingFolder folder("rasters-empty");
    set_grid_basin();
    make_grid_folders("results");
    write_zones_file("output_path:\nresults/\n" + HEADER + "---\ntitle\nfile_end\n");
    read_zones_for_cells();
    set_swe();
    set_step_date(1, 2001, 12, 31, 23, 45, 1.0f);
    write_zone_rasters(1);
    const auto lines = crlf_lines("results/grid/Prec/Prec_200112312345.asc");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7], "     -9999.0000     -9999.0000     -9999.0000");
    EXPECT_EQ(lines[8], lines[7]);
}

// The key lines of the zones-for-cells file pass over what gives no value, as blanks: a file with
// CR CR LF line ends, a tab or a comma before or after every key ("---", "raster_header:",
// "file_end" and the rest) gives the settings, table and grid file of the plain file; a carriage
// return inside a header line stands as a blank, and no grid file holds one but those of its CR LF
// line ends.
TEST(ZoneRasters, KeyLinesWithWhatGivesNoValueAreTakenAsThePlainFile) {
    WorkingFolder folder("rasters-no-value");
    set_grid_basin();
    make_grid_folders("results");
    struct Line {
        std::string text;
        bool key;
    };
    const std::vector<Line> plain = {
        {"write_output:", true}, {"1", false},        {"output_path:", true},  {"results/", false},
        {"nd_start:", true},     {"2", false},        {"nd_end:", true},       {"3", false},
        {"raster_header:", true}, {"ncols 3", false}, {"nrows 2", false},      {"xllcorner 100", false},
        {"yllcorner 200", false}, {"cellsize 50", false}, {"NODATA_value -9999", false}, {"projection none", false},
        {"---", true},           {"title", false},    {"1 1 1 0.5", false},    {"2 1 2 1", false},
        {"3 2 3 1", false},      {"file_end", true},  {"not a row: read only when file_end is not found", false},
    };
    struct Case {
        const char* name;
        std::string before_key, after_key, line_end;
        bool cr_in_header;  // "ncols\r3" in place of "ncols 3"
    };
    const Case cases[] = {
        {"plain", "", "", "\n", false},
        {"cr-cr-lf", "", "", "\r\r\n", false},
        {"tab-before-comma-after", "\t", ",", "\n", false},
        {"comma-before-tab-after", ",", "\t", "\n", false},
        {"blanks-tabs-commas-and-cr-lf", " \t, ", " ,\t", "\r\n", false},
        {"carriage-return-inside-a-header-line", "", "", "\n", true},
        {"all-of-them", "\t", ",\r", "\r\r\n", true},
        // NUL bytes after the key word (a line padded by a fixed-width writer): every key alike,
        // "write_output:" as "raster_header:", "---" and "file_end".
        {"nul-bytes-after", "", std::string("\0\0", 2), "\n", false},
        {"nul-and-blanks-after", " ", std::string(" \0 ,\0", 5), "\r\n", false},
    };
    std::string plain_grid;
    for (const Case& c : cases) {
        std::string text;
        for (const Line& l : plain) {
            const std::string line = c.cr_in_header && l.text == "ncols 3" ? "ncols\r3" : l.text;
            text += (l.key ? c.before_key + line + c.after_key : line) + c.line_end;
        }
        write_zones_file(text);
        read_zones_for_cells();
        EXPECT_EQ(RASTER_FLAG, 1) << c.name;
        EXPECT_EQ(ND_START, 2) << c.name;
        EXPECT_EQ(ND_END, 3) << c.name;
        EXPECT_EQ(OUTPUT_PATH.str(), "results/") << c.name;
        ASSERT_TRUE(RASTER_HEADER_READ) << c.name;
        EXPECT_EQ(RASTER_NCOLS, 3) << c.name;
        EXPECT_EQ(RASTER_NROWS, 2) << c.name;
        ASSERT_EQ(CELLS_FOR_STATES.upper(0), 3) << c.name;
        set_swe();
        set_step_date(2, 2001, 3, 1, 0, 0, 1.0f);
        write_zone_rasters(2);
        const std::string grid = talven::testing::read_file("results/grid/SWE/SWE_200103010000.asc");
        // Nine lines, each ended by CR LF: the header lines as in the plain file, "ncols 3" first.
        long carriage_returns = 0;
        for (char ch : grid) carriage_returns += ch == '\r';
        EXPECT_EQ(carriage_returns, 9) << c.name;
        EXPECT_EQ(grid.substr(0, 52), header_line("ncols 3") + "\r\n") << c.name;
        if (plain_grid.empty()) plain_grid = grid;
        EXPECT_EQ(grid, plain_grid) << c.name;
    }
}

// A grid folder removed after the file was read: the grid writer stops at the file it cannot make.
TEST(ZoneRasters, MissingGridFolderStopsNamingTheFile) {
    WorkingFolder folder("rasters-no-folder");
    set_grid_basin();
    write_zones_file(HEADER + "---\ntitle\n1 1 1 1\n");
    read_zones_for_cells();
    fs::remove("output/grid/snowfall");
    set_step_date(1, 2001, 1, 1, 6, 0, 1.0f);
    EXPECT_EXIT(write_zone_rasters(1), ::testing::ExitedWithCode(1), "output/grid/snowfall/PSNOW_200101010600.asc");
}

}  // namespace
}  // namespace talven
