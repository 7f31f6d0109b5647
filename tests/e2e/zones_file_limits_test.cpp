// The zones-for-cells file of a single run that never ends: random bytes from a device, a pipe
// that sends table rows for ever, NUL bytes without a line end. The built program refuses each
// after a few MB with its own message naming the file and the line, under an address-space limit
// that reading such a file into memory would break (the old reader grew to gigabytes and ended
// with std::bad_alloc), and well within the hang guard.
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
    std::string message;       // on the console or standard error
    int error_number;          // of errorfile.log; 0: none is written
};

}  // namespace

TEST(ZonesFileLimits, EndlessZonesFileIsRefusedQuickly) {
    // The fixture's file: 16 lines of keys, header, "---" and title; then its 5 zones on the 3 x 2
    // grid allow 30 table rows, 10 030 lines in all.
    const std::string fixture = fixture_zones_for_cells();
    const std::string head = fixture.substr(0, fixture.find("zone row col weight\n") + 20);
    const Endless cases[] = {
        // Random bytes hold no raster header: 10 000 + 5 zones = 10 005 lines.
        {"random bytes", "/dev/urandom",
         " ERROR: zones-for-cells file input/zones_for_cells.txt, line 10006: the file goes on beyond line 10005", 20},
        {"pipe of table rows", nullptr,
         " ERROR: zones-for-cells file input/zones_for_cells.txt, line 10031: the file goes on beyond line 10030", 20},
        {"NUL bytes", "/dev/zero",
         "ERROR: line 1 of \"input/zones_for_cells.txt\" is longer than 1048576 characters", 0},
    };
    for (const Endless& c : cases) {
        const auto dir = basin_small_copy("zones-endless");
        const auto zones = dir / "input" / "zones_for_cells.txt";
        e2e_fs::remove(zones);
        std::unique_ptr<FifoWriter> pipe;
        if (c.device) {
            e2e_fs::create_symlink(c.device, zones);
        } else {
            pipe = std::make_unique<FifoWriter>(zones, head, "1 1 1 1\n");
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
