// The bounds of a parameter selection table in a calibration of the built program. A table that
// never ends, given as a pipe: the table is refused at its first line beyond the lines a table
// that is no regular file may hold, naming the line, the element menu comes again, and the pass
// goes on to its normal end; all under an address-space limit that keeping the rows would break
// (the old reader held 20 million rows in 770 MB and ended with std::bad_alloc), and well within
// the hang guard. A row whose selector goes on beyond the 5000 characters of a line that are read:
// refused likewise.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "calibration/selection_table.hpp"
#include "control/sanitizer_build.hpp"
#include "e2e/calibration_runs.hpp"
#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/fifo_writer.hpp"
#include "e2e/run_program.hpp"

using namespace talven::testing;

namespace {

// 1 GiB; a build with AddressSanitizer reserves its shadow memory far beyond any such limit.
constexpr long ADDRESS_SPACE = talven::SANITIZER_BUILD ? 0 : 1L << 30;
constexpr int HANG_GUARD_SECONDS = 300;

}  // namespace

TEST(SelectionTableLimits, EndlessTableIsRefusedNamingTheLineAndTheMenuComesAgain) {
    const auto dir = basin_small_copy("selection-endless");
    FifoWriter pipe(dir / "input" / "endless.txt", "NB IZ SEL\n", "1 1 1\n");
    ASSERT_TRUE(pipe.made());
    // DDS on FK: the endless table, then every zone between 0.2 and 0.8; NSE of subbasin 1; the
    // default settings and no iteration after the initial run.
    const std::string answers = CALIBRATION_SETUP + "3\n1\n1\n14\n-4\nendless.txt\n3\n-1\n0.2\n0.8\ny\n" +
                                "1\n1\n1\n0\ny\n" + "1\n0\n" + SAVE_NOTHING_AND_QUIT;
    ChildProgram child(dir, answers, 0, ConsoleOut::File, ADDRESS_SPACE);
    ASSERT_TRUE(child.started());
    const int status = child.finish(HANG_GUARD_SECONDS);
    const std::string out = read_file(dir / ".stdout");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << child.err();
    EXPECT_EQ(WEXITSTATUS(status), 0) << child.err();
    EXPECT_EQ(child.err(), "");
    // Line 1 is the header, lines 2 to ROWS + 1 the rows a table that is no regular file may hold.
    const long lines = talven::SELECTION_TABLE_ROWS + 1;
    const std::string refusal = " read parameter selector from column named SEL\n\n ERROR: line " + std::to_string(lines + 1) +
                                " of \"input/endless.txt\": the input goes on beyond line " + std::to_string(lines) +
                                ", more lines than a parameter selection table holds - check the file\n\nspecify subbasin:\n";
    EXPECT_NE(out.find(refusal), std::string::npos) << out.substr(0, 4000);
    EXPECT_EQ(out.find("number of selected zones:"), std::string::npos);
    // The menu's "all" then chose the 5 zones of the basin.
    EXPECT_NE(out.find(" number of selected parameters:           5\n"), std::string::npos);
    EXPECT_TRUE(pipe.opened());
    e2e_fs::remove_all(dir);
}

TEST(SelectionTableLimits, SelectorCutByTheLineLengthIsRefusedNamingTheLineAndTheMenuComesAgain) {
    const auto dir = basin_small_copy("selection-cut");
    // The selector "10" of line 2 stands at characters 5000 and 5001: read as cut it would select
    // zone 1 of subbasin 1.
    write_file(dir / "input" / "cut.txt", "NB IZ SEL\n1 1" + std::string(4996, ' ') + "10\n");
    const std::string answers = CALIBRATION_SETUP + "3\n1\n1\n14\n-4\ncut.txt\n3\n-1\n0.2\n0.8\ny\n" +
                                "1\n1\n1\n0\ny\n" + "1\n0\n" + SAVE_NOTHING_AND_QUIT;
    const ProgramRun run = run_program(dir, answers);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string refusal =
        " read parameter selector from column named SEL\n\n ERROR: line 2 of input/cut.txt: the value in column 3 is "
        "cut by the line length of 5000 characters!\n\nspecify subbasin:\n";
    EXPECT_NE(run.out.find(refusal), std::string::npos) << run.out.substr(0, 4000);
    EXPECT_EQ(run.out.find("number of selected zones:"), std::string::npos);
    EXPECT_NE(run.out.find(" number of selected parameters:           5\n"), std::string::npos);
    e2e_fs::remove_all(dir);
}
