// Inputs given as a pipe of blank lines that never ends, in runs of the built program in the
// fixture basin: radmat.par, the state file after its head and a parameter selection table. Every
// blank line read counts toward the reader's capacity of lines without a value, those passed over
// inside a read and those taken by the test for an empty input too, so radmat.par and the state
// file end at the capacity with the refusal of their file: radmat.par with error 12, statevar.dmp
// with error 9. A selection table that is no regular file ends before, at the lines such a table
// holds, blank lines included; it is refused at the element menu, which comes again, and the
// calibration goes on to its normal end.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "calibration/selection_table.hpp"
#include "control/free_reader.hpp"
#include "e2e/calibration_runs.hpp"
#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/fifo_writer.hpp"

using namespace talven::testing;

namespace {

constexpr int HANG_GUARD_SECONDS = 300;

// What the pipes send for ever: blank lines, many to a write.
const std::string BLANK_LINES(1 << 16, '\n');

// The reader's words for line `line` of `file`, one line without a value beyond the capacity.
std::string refused_at(const std::string& file, long line) {
    return "ERROR: line " + std::to_string(line) + " of \"input/" + file + "\": more than " +
           std::to_string(talven::LINES_WITHOUT_VALUE) +
           " lines of the input up to here hold no value (nothing but blanks, tabs, commas and carriage returns), "
           "more than the program takes from one input - check the file";
}

struct Ended {
    int status;
    std::string out;  // console output and standard error
};

// The run in `dir` with the answers, within the hang guard.
Ended run_with_pipe(const e2e_fs::path& dir, const std::string& answers) {
    ChildProgram child(dir, answers, 0, ConsoleOut::File);
    EXPECT_TRUE(child.started());
    if (!child.started()) return {-1, ""};
    const int status = child.finish(HANG_GUARD_SECONDS);
    const std::string out = read_file(dir / ".stdout") + child.err();
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << out;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string logged_number(const e2e_fs::path& dir) {
    const std::string log = read_file(dir / "errorfile.log");
    const auto at = log.find(" Error #: ");
    return at == std::string::npos ? "" : log.substr(at + 10, 2);
}

}  // namespace

TEST(EndlessBlankLines, RadiationTableAndStateFileEndWithTheirErrors) {
    struct Case {
        const char* name;
        const char* file;
        std::string head;  // what the pipe sends before the blank lines
        std::string answers;
        std::string message;
        std::string error_number;
    };
    const Case cases[] = {
        {"radmat.par", "radmat.par", "", SINGLE_RUN,
         " ERROR opening/reading input/radmat.par\n " + refused_at("radmat.par", talven::LINES_WITHOUT_VALUE + 1) + "\n",
         "12"},
        // The date line, the empty line and the header of the zone records, then no record: the
        // empty line is the first line without a value.
        {"statevar.dmp after its head", "statevar.dmp",
         " statevar-date: 1983 12 31 0 0\n\n NB IZ BWIZON BW0ZON BW1ZON\n", SINGLE_RUN_FROM_STATE,
         " Error reading statevar.dmp" + std::string(38, ' ') + "\n Last NB            1\n Last IZ            1\n " +
             refused_at("statevar.dmp", talven::LINES_WITHOUT_VALUE + 3) + "\n",
         " 9"},
    };
    for (const Case& c : cases) {
        const auto dir = basin_small_copy("endless-blank-lines");
        FifoWriter pipe(dir / "input" / c.file, c.head, BLANK_LINES);
        ASSERT_TRUE(pipe.made()) << c.name;
        const Ended r = run_with_pipe(dir, c.answers);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_EQ(logged_number(dir), c.error_number) << c.name;
        EXPECT_EQ(r.out.find("#### End of program ####"), std::string::npos) << c.name;
        EXPECT_TRUE(pipe.opened()) << c.name;
        e2e_fs::remove_all(dir);
    }
}

// A blank first line sends the reader of the table to its test for an empty file, which reads the
// blank lines after it up to the lines a table that is no regular file holds: the table is refused
// at the line after them, selects nothing, and the element menu comes again.
TEST(EndlessBlankLines, SelectionTableIsRefusedAndTheMenuComesAgain) {
    const auto dir = basin_small_copy("endless-blank-table");
    FifoWriter pipe(dir / "input" / "sel.txt", "", BLANK_LINES);
    ASSERT_TRUE(pipe.made());
    // DDS on FK: the endless table, then every zone between 0.2 and 0.8; NSE of subbasin 1; the
    // default settings and no iteration after the initial run.
    const std::string answers = CALIBRATION_SETUP + "3\n1\n1\n14\n-4\nsel.txt\n3\n-1\n0.2\n0.8\ny\n" +
                                "1\n1\n1\n0\ny\n" + "1\n0\n" + SAVE_NOTHING_AND_QUIT;
    const Ended r = run_with_pipe(dir, answers);
    EXPECT_EQ(r.status, 0) << r.out;
    const long lines = talven::SELECTION_TABLE_LINES;
    const std::string refusal = "specify number of column of selector: \n ERROR: line " + std::to_string(lines + 1) +
                                " of \"input/sel.txt\": the input goes on beyond line " + std::to_string(lines) +
                                ", more lines than a parameter selection table holds - check the file\n\nspecify subbasin:";
    EXPECT_NE(r.out.find(refusal), std::string::npos) << r.out.substr(0, 6000);
    EXPECT_EQ(r.out.find("read parameter selector from column"), std::string::npos);
    EXPECT_EQ(r.out.find("is empty - nothing selected"), std::string::npos);
    // The menu's "all" then chose the 5 zones of the basin, and the calibration ended normally.
    EXPECT_NE(r.out.find(" number of selected parameters:           5\n"), std::string::npos);
    EXPECT_TRUE(pipe.opened());
    e2e_fs::remove_all(dir);
}
