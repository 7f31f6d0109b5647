// The zones-for-cells file of a single run that never ends or states more than the program holds:
// random bytes from a device, a pipe that sends table rows for ever (after the fixture's header,
// after a header beyond the grid's capacity, after one whose grid allows more rows than the
// table's capacity), NUL bytes without a line end, a header of 10000 x 10000 cells in a run that
// writes no grid. The built program refuses each with its own message naming the file and the
// line, under an address-space limit that reading such a file into memory would break (the old
// reader grew to gigabytes and ended with std::bad_alloc), and well within the hang guard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/wait.h>

#include "control/sanitizer_build.hpp"
#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/fifo_writer.hpp"

using namespace talven::testing;

namespace {

// 1 GiB; a build with AddressSanitizer reserves its shadow memory far beyond any such limit.
constexpr long ADDRESS_SPACE = talven::SANITIZER_BUILD ? 0 : 1L << 30;
constexpr int HANG_GUARD_SECONDS = 300;

struct Endless {
    const char* name;
    const char* device;        // the zones file is a symbolic link to it; nullptr: a pipe
    std::string head;          // what the pipe sends first
    std::string endless_line;  // what the pipe then sends for ever (empty: nothing)
    std::string message;       // on the console or standard error
    int error_number;          // of errorfile.log; 0: none is written
};

// The fixture's zones-for-cells file up to its title line with another grid size and grid switch:
// the raster header's "ncols" stands on line 8, "nrows" on line 9; the first table row comes on
// line 17.
std::string zones_head(const std::string& ncols, const std::string& nrows, const std::string& write_output) {
    std::string head = fixture_zones_for_cells();
    head = head.substr(0, head.find("zone row col weight\n") + 20);
    auto set = [&head](const std::string& line, const std::string& to) { head.replace(head.find(line), line.size(), to); };
    set("write_output:\n1\n", "write_output:\n" + write_output + "\n");
    set("ncols 3\n", "ncols " + ncols + "\n");
    set("nrows 2\n", "nrows " + nrows + "\n");
    return head;
}

}  // namespace

TEST(ZonesFileLimits, EndlessZonesFileIsRefusedQuickly) {
    const std::string file = " ERROR: zones-for-cells file input/zones_for_cells.txt, ";
    const Endless cases[] = {
        // Random bytes hold no raster header: 10 000 + 5 zones = 10 005 lines.
        {"random bytes", "/dev/urandom", "", "", file + "line 10006: the file goes on beyond line 10005", 20},
        // The fixture's file: 16 lines of keys, header, "---" and title; then its 5 zones on the
        // 3 x 2 grid allow 30 table rows, 10 030 lines in all.
        {"pipe of table rows", nullptr, zones_head("3", "2", "1"), "1 1 1 1\n",
         file + "line 10031: the file goes on beyond line 10030", 20},
        // A line that cannot be read is a read error of the file, on standard error, without a number.
        {"NUL bytes", "/dev/zero", "", "",
         "problems while reading monitor-states information\nERROR: zones-for-cells file input/zones_for_cells.txt, "
         "line 1: the line is longer than 1048576 characters, far longer than any line of this input",
         0},
        // 46340 x 46340 cells would allow about 2^31 rows of 5 zones: refused at the header's
        // line, beyond the grid's capacity of 10 000 000 cells.
        {"grid beyond its capacity", nullptr, zones_head("46340", "46340", "1"), "1 1 1 1\n",
         file + "line 9: the grid of 46340 columns and 46340 rows has 2147395600 cells, more than the 10000000 "
                "that a grid may hold",
         20},
        // 2000 x 1000 cells of 5 zones allow 10 000 000 rows, beyond the table's capacity of
        // 5 000 000: the row after them, on line 17 + 5 000 000, is refused.
        {"table beyond its capacity", nullptr, zones_head("2000", "1000", "1"), "1 1 1 1\n",
         file + "line 5000017: the table has more rows than the 5000000 that a cell table may hold", 20},
        // A run that writes no grid holds none, but a header beyond the capacity is refused all the
        // same, at its line.
        {"no grid written, 10000 x 10000 cells", nullptr, zones_head("10000", "10000", "0") + "1 1 1 1\nfile_end\n", "",
         file + "line 9: the grid of 10000 columns and 10000 rows has 100000000 cells", 20},
    };
    for (const Endless& c : cases) {
        const auto dir = basin_small_copy("zones-endless");
        const auto zones = dir / "input" / "zones_for_cells.txt";
        e2e_fs::remove(zones);
        std::unique_ptr<FifoWriter> pipe;
        if (c.device) {
            e2e_fs::create_symlink(c.device, zones);
        } else {
            pipe = std::make_unique<FifoWriter>(zones, c.head, c.endless_line);
            ASSERT_TRUE(pipe->made());
        }
        ChildProgram child(dir, SINGLE_RUN, 0, ConsoleOut::File, ADDRESS_SPACE);
        ASSERT_TRUE(child.started());
        const int status = child.finish(HANG_GUARD_SECONDS);
        const std::string all = read_file(dir / ".stdout") + child.err();
        ASSERT_TRUE(WIFEXITED(status)) << c.name << ": ended by signal " << WTERMSIG(status) << "\n" << all;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.name << "\n" << all;
        EXPECT_NE(all.find(c.message), std::string::npos) << c.name << "\n" << all;
        EXPECT_EQ(all.find("bad_alloc"), std::string::npos) << c.name;
        const std::string log = read_file(dir / "errorfile.log");
        if (c.error_number == 0) {
            EXPECT_TRUE(log.empty()) << c.name << "\n" << log;
        } else {
            EXPECT_NE(log.find(" Error #: " + std::to_string(c.error_number) + "\n"), std::string::npos) << c.name << "\n" << log;
        }
        pipe.reset();
        e2e_fs::remove_all(dir);
    }
}
