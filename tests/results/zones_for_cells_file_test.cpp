// The one reader of the zones-for-cells file on files at and beyond its bound: at most 10 000
// lines besides one table row per zone of the basin and cell of the grid (one per zone without a
// raster header), nothing read after "file_end", an endless device refused after a few MB, and an
// empty file named as empty.
#include "results/zones_for_cells_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "results/grid_settings.hpp"
#include "results/results_fixture.hpp"
#include "results/zones_for_cells.hpp"

namespace talven {
namespace {

using test::console_of_failing_call;
using test::WorkingFolder;

// A 3 x 2 grid.
const std::string HEADER =
    "raster_header:\nncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 50\nNODATA_value -9999\nnone\n";

std::string comments(long n) {
    std::string s;
    for (long k = 0; k < n; ++k) s += "comment\n";
    return s;
}

// Every pair of zone and cell of the 3 x 2 grid: 18 rows, each valid.
std::string full_table() {
    std::string s;
    for (int zone = 1; zone <= 3; ++zone)
        for (int row = 1; row <= 2; ++row)
            for (int col = 1; col <= 3; ++col)
                s += std::to_string(zone) + " " + std::to_string(row) + " " + std::to_string(col) + " 1\n";
    return s;
}

struct Outcome {
    bool read = false;
    ZonesForCells z;
    ZonesFileFault fault;
};

Outcome read_path(const std::string& path) {
    Outcome o;
    FreeReader in;
    EXPECT_TRUE(in.open(path)) << path;
    o.z.write_output = 0;
    o.read = read_zones_for_cells_file(in, o.z, o.fault);
    return o;
}

Outcome read_text(const std::string& text) {
    talven::testing::write_file("input/zones_for_cells.txt", text);
    return read_path("input/zones_for_cells.txt");
}

TEST(ZonesForCellsBound, LinesUpToTheBoundAreReadOneMoreIsRefused) {
    WorkingFolder folder("zones-bound");
    test::set_three_zone_grid_basin();
    // With the 3 x 2 grid: 10 000 + 3 zones x 6 cells = 10 018 lines. The header, "---", the
    // title and the 18 rows take 28 of them.
    const std::string with_grid = comments(10018 - 28) + HEADER + "---\ntitle\n" + full_table();
    // Without raster header: 10 000 + 3 zones = 10 003 lines; "write_output:" and its value,
    // "---", the title and three rows take 7.
    const std::string without_grid = comments(10003 - 7) + "write_output:\n0\n---\ntitle\n1 1 1 1\n2 1 1 1\n3 1 1 1\n";
    struct Case {
        const char* what;
        std::string text;
        long rows;        // rows read, -1: refused
        long line;        // line of the refusal
        std::string message;
    };
    const Case cases[] = {
        {"grid: at the bound", with_grid, 18, 0, ""},
        {"grid: one row more", with_grid + "1 1 1 1\n", -1, 10019,
         "the file goes on beyond line 10018, the most a zones-for-cells file of this basin and grid holds: 10000 "
         "lines of keys, header and comments, and one table row per zone of the basin (3 zones) and cell of the grid "
         "(3 x 2 cells)"},
        {"grid: a comment more", "x\n" + with_grid, -1, 10019, "goes on beyond line 10018"},
        {"grid: file_end at the bound", with_grid.substr(with_grid.find('\n') + 1) + "file_end\n", 18, 0, ""},
        {"no grid: at the bound", without_grid, 3, 0, ""},
        {"no grid: one row more", without_grid + "1 2 2 1\n", -1, 10004,
         "the file goes on beyond line 10003, the most a zones-for-cells file of this basin holds without a raster "
         "header: 10000 lines of keys and comments, and one table row per zone of the basin (3 zones)"},
        // Nothing after "file_end" is read, however long.
        {"tail after file_end", "write_output:\n0\n---\ntitle\n1 1 1 1\nfile_end\n" + comments(30000), 1, 0, ""},
    };
    for (const Case& c : cases) {
        const Outcome o = read_text(c.text);
        if (c.rows >= 0) {
            ASSERT_TRUE(o.read) << c.what << ": " << o.fault.line << " " << o.fault.what;
            EXPECT_EQ(o.z.rows(), c.rows) << c.what;
        } else {
            ASSERT_FALSE(o.read) << c.what;
            EXPECT_EQ(o.fault.line, c.line) << c.what;
            EXPECT_NE(o.fault.what.find(c.message), std::string::npos) << c.what << "\n" << o.fault.what;
        }
    }
}

// A grid holds at most 10 000 000 cells: a header beyond is refused at the line that takes it past
// them, the columns alone at theirs; at the capacity it is read (and, grids switched off, held by
// nobody).
TEST(ZonesForCellsBound, GridUpToItsCapacityIsReadOneCellMoreIsRefused) {
    WorkingFolder folder("zones-grid-capacity");
    test::set_three_zone_grid_basin();
    auto file = [](const std::string& ncols, const std::string& nrows) {
        return "write_output:\n0\nraster_header:\nncols " + ncols + "\nnrows " + nrows +
               "\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\nnone\n---\ntitle\n3 2500 4000 1\n";
    };
    struct Case {
        const char* what;
        std::string ncols, nrows;
        long line;  // of the refusal; 0: read
        std::string message;
    };
    const Case cases[] = {
        {"4000 x 2500 cells", "4000", "2500", 0, ""},
        {"one row more", "4000", "2501", 5,
         "the grid of 4000 columns and 2501 rows has 10004000 cells, more than the 10000000 that a grid may hold"},
        {"columns beyond the capacity", "10000001", "1", 4, "the grid of 10000001 columns and 1 row has"},
        {"the largest grid of a 32-bit count", "2147483647", "2147483647", 4, "has 4611686014132420609 cells"},
        // A count beyond the 32-bit range is beyond the capacity too, and said so at its line; a
        // count that is no whole number is no count.
        {"columns beyond a 32-bit count", "2147483648", "1", 4,
         "the grid of 2147483648 columns has more columns than the 10000000 that a grid may hold"},
        {"rows beyond a 32-bit count", "3", "99999999999999999999", 5,
         "the grid of 99999999999999999999 rows has more rows than the 10000000 that a grid may hold"},
        {"columns as a fraction", "1.5", "2", 4, "no number of columns after the first 5 characters"},
        // Quoted digits are text, no count: neither beyond the capacity nor within it.
        {"columns as quoted digits beyond a 32-bit count", "'3000000000'", "1", 4,
         "the number of columns after the first 5 characters is quoted text, not a whole number"},
        {"rows as quoted digits", "3", "\"2\"", 5,
         "the number of rows after the first 5 characters is quoted text, not a whole number"},
        {"rows in exponent form", "3", "1e3", 5, "no number of rows after the first 5 characters"},
    };
    for (const Case& c : cases) {
        const Outcome o = read_text(file(c.ncols, c.nrows));
        if (c.line == 0) {
            ASSERT_TRUE(o.read) << c.what << ": " << o.fault.line << " " << o.fault.what;
            EXPECT_EQ(o.z.ncols * static_cast<long>(o.z.nrows), 10000000L) << c.what;
            EXPECT_EQ(o.z.rows(), 1) << c.what;
        } else {
            ASSERT_FALSE(o.read) << c.what;
            EXPECT_EQ(o.fault.line, c.line) << c.what;
            EXPECT_NE(o.fault.what.find(c.message), std::string::npos) << c.what << "\n" << o.fault.what;
        }
    }
}

// A negative number of columns or rows counts as 0, before the cells are counted (two negative
// counts give a grid of no cells, not one of a positive number). Where grid files are written,
// each count is held to the capacity of a grid, so that a grid of no cells writes no more lines
// than a grid may hold; with the grid files switched off nothing more is checked.
TEST(ZonesForCellsBound, NegativeCountsAreZeroEachCountWithinTheCapacityWhereGridsAreWritten) {
    WorkingFolder folder("zones-grid-counts");
    test::set_three_zone_grid_basin();
    struct Case {
        const char* what;
        const char* write_output;
        const char* ncols;
        const char* nrows;
        int cols, rows;       // the grid read
        long line;            // of the refusal; 0: read
        std::string message;
    };
    const Case cases[] = {
        {"negative columns", "1", "-3", "2", 0, 2, 0, ""},
        {"negative counts beyond 32 bits", "1", "-2147483649", "-99999999999", 0, 0, 0, ""},
        {"the largest negative counts", "1", "-2147483648", "-2147483648", 0, 0, 0, ""},
        {"no columns, rows up to the capacity", "1", "0", "10000000", 0, 10000000, 0, ""},
        {"no columns, more rows than the capacity", "1", "-1", "10000001", 0, 0, 5,
         "the grid of 10000001 rows has more rows than the 10000000 that a grid may hold"},
        {"no rows, the most columns of a 32-bit count", "1", "2147483647", "0", 0, 0, 4,
         "the grid of 2147483647 columns has more columns than the 10000000 that a grid may hold"},
        {"grid files switched off: no rows and the most columns", "0", "2147483647", "-7", 2147483647, 0, 0, ""},
        {"grid files switched off: no columns and the most rows", "0", "0", "2147483647", 0, 2147483647, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = read_text(std::string("write_output:\n") + c.write_output + "\nraster_header:\nncols " +
                                    c.ncols + "\nnrows " + c.nrows +
                                    "\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\nnone\n---\ntitle\n");
        if (c.line == 0) {
            ASSERT_TRUE(o.read) << o.fault.line << " " << o.fault.what;
            EXPECT_EQ(o.z.ncols, c.cols);
            EXPECT_EQ(o.z.nrows, c.rows);
        } else {
            ASSERT_FALSE(o.read);
            EXPECT_EQ(o.fault.line, c.line);
            EXPECT_EQ(o.fault.what, c.message);
        }
    }
}

// A device that never ends (random bytes: lines that are no keys) is refused at the first line
// beyond the bound of a file without raster header, 10 000 + 3 lines.
TEST(ZonesForCellsBound, EndlessDeviceIsRefusedAtTheBound) {
    WorkingFolder folder("zones-urandom");
    test::set_three_zone_grid_basin();
    const Outcome o = read_path("/dev/urandom");
    ASSERT_FALSE(o.read);
    EXPECT_EQ(o.fault.line, 10004);
    const std::string text = zones_fault_text("input/zones_for_cells.txt", o.fault);
    EXPECT_TRUE(text.starts_with("zones-for-cells file input/zones_for_cells.txt, line 10004: the file goes on "
                                 "beyond line 10003"))
        << text;
}

// An empty file is said to be empty, with error 20; the single run then stops as for every
// other fault of the file.
TEST(ZonesForCellsBound, EmptyFileIsNamedAsEmpty) {
    WorkingFolder folder("zones-empty");
    test::set_three_zone_grid_basin();
    talven::testing::write_file("input/zones_for_cells.txt", "");
    const std::string console = console_of_failing_call([] { read_zones_for_cells(); });
    EXPECT_NE(console.find(" ERROR: zones-for-cells file input/zones_for_cells.txt: the file is empty\n"
                           " Press key to terminate\n"),
              std::string::npos)
        << console;
    EXPECT_NE(test::read_text("errorfile.log").find(" Error #: 20"), std::string::npos);
}

}  // namespace
}  // namespace talven
