// Series files that go on with blank lines for ever (a named pipe fed by the test): as the whole
// file, after the head of the file, and between the records after the start of the period, or
// with values far apart. The built program reads each to the capacity of lines without a value
// and ends with status 1 and the
// refusal of that file in its own words, naming it: under the error number of
// the data file (5 in its column list, 6 before its start record, 7 after it) and of the
// zone-value file (17 before its start record, 14 after it); the QSim and additional-inflow files
// with their own unnumbered stops.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "control/free_reader.hpp"
#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/fifo_writer.hpp"

using namespace talven::testing;

namespace {

constexpr int HANG_GUARD_SECONDS = 300;


// Blank lines written in large pieces, so that the pipe is fed as fast as the program reads.
const std::string BLANK_LINES(std::size_t{1} << 16, '\n');


// The refusal of line `line` of `file`, one line without a value beyond the capacity.
std::string refused_at(const std::string& file, long line) {
    return " ERROR: line " + std::to_string(line) + " of \"input/" + file + "\": more than " +
           std::to_string(talven::LINES_WITHOUT_VALUE) +
           " lines of the input up to here hold no value (nothing but blanks, tabs and commas), more than any input "
           "holds - check the file\n";
}

// The refusal of the blank lines of `file` from line `first` on, when the lines before it all
// hold values: the line after as many blank lines as the capacity.
std::string beyond_bound(const std::string& file, long first) {
    return refused_at(file, first + talven::LINES_WITHOUT_VALUE);
}

struct Case {
    const char* name;
    const char* file;      // in input/, made a pipe
    int lines_kept;        // lines of the fixture's file before the blank lines (-1: none at all)
    std::string answers;
    std::string refusal;   // in the console output or on standard error
    int error_number;      // in errorfile.log; 0: none written
    std::string endless = {};  // what the pipe sends for ever after the kept lines; empty: blank lines
};

void run_case(const Case& c) {
    const auto dir = basin_small_copy("series-line-bound");
    const auto path = dir / "input" / c.file;
    const std::string kept = c.lines_kept < 0 ? "" : first_lines(read_file(path), c.lines_kept);
    FifoWriter pipe(path, kept, c.endless.empty() ? BLANK_LINES : c.endless);
    ASSERT_TRUE(pipe.made()) << c.name;
    ChildProgram child(dir, c.answers, 0, ConsoleOut::File);
    ASSERT_TRUE(child.started()) << c.name;
    const int status = child.finish(HANG_GUARD_SECONDS);
    const std::string all = read_file(dir / ".stdout") + child.err();
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": ended by signal " << WTERMSIG(status) << "\n" << all;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.name << "\n" << all;
    EXPECT_NE(all.find(c.refusal), std::string::npos) << c.name << "\n" << all;
    const std::string log = read_file(dir / "errorfile.log");
    if (c.error_number == 0) {
        EXPECT_TRUE(log.empty()) << c.name << "\n" << log;
    } else {
        EXPECT_NE(log.find(" Error #: " + std::string(c.error_number < 10 ? " " : "") + std::to_string(c.error_number) +
                           "\n"),
                  std::string::npos)
            << c.name << "\n" << log;
    }
    e2e_fs::remove_all(dir);
}

}  // namespace

// The data file's head is 4 lines (title, QOBS_1, QOBS_2, ####); the QSim file's head 5 lines,
// the additional-inflow file's 6; every series of the fixture has 24 records before its start.
TEST(SeriesLineBound, EndlessBlankLinesBeforeTheStartRecord) {
    const Case cases[] = {
        {"data file of blank lines", "QOBS_test.txt", -1, SINGLE_RUN,
         " ERROR: cannot read order of data in input file (Qobs)!\n" + beyond_bound("QOBS_test.txt", 1), 5},
        {"blank lines after the data file's head", "QOBS_test.txt", 4, SINGLE_RUN,
         " ERROR: cannot find start date!\n" + beyond_bound("QOBS_test.txt", 5), 6},
        {"zone-value text file of blank lines", "prec.txt", -1, SINGLE_RUN,
         " start date not found in prec.txt\n" + beyond_bound("prec.txt", 1), 17},
        // Among its header lines the QSim file stops without a number on standard error, as for a
        // header that ends early.
        {"blank lines after the QSim file's title", "QSim_test.txt", 1, SINGLE_RUN_WITH_QSIM,
         beyond_bound("QSim_test.txt", 2).substr(1), 0},
        {"blank lines after the additional-inflow file's title lines", "addflux.txt", 2, SINGLE_RUN,
         beyond_bound("addflux.txt", 3).substr(1), 0},
        {"blank lines after the additional-inflow file's head", "addflux.txt", 6, SINGLE_RUN,
         " ERROR finding start date in addflux.txt" + std::string(39, ' ') + "\n" + beyond_bound("addflux.txt", 7), 0},
    };
    for (const Case& c : cases) run_case(c);
}

// Blank lines between the records after the start record: the third step's record is the last.
TEST(SeriesLineBound, EndlessBlankLinesAfterTheStartRecord) {
    const Case cases[] = {
        {"data file", "QOBS_test.txt", 4 + 24 + 3, SINGLE_RUN,
         " ERROR: cannot find end date!\n" + beyond_bound("QOBS_test.txt", 4 + 24 + 3 + 1), 7},
        {"zone-value text file", "temp.txt", 24 + 3, SINGLE_RUN, " Error reading temp.txt\n" + beyond_bound("temp.txt", 24 + 3 + 1),
         15},
        {"QSim file", "QSim_test.txt", 5 + 24 + 3, SINGLE_RUN_WITH_QSIM,
         " ERROR: cannot find end date!\n" + beyond_bound("QSim_test.txt", 5 + 24 + 3 + 1), 0},
    };
    for (const Case& c : cases) run_case(c);
}

// Values far apart: after the head, without end, 100 000 blank lines and then the value 1. Every
// value goes into a record before the start (year 1, 1 January, 01:01 is a calendar date), so
// only the count of lines without a value over the whole input ends the search: at the first
// blank line after 100 such pieces, 10 000 000 blank lines in all.
TEST(SeriesLineBound, ValuesFarApartEndAtTheCapacityOfLinesWithoutValue) {
    const std::string piece = std::string(100'000, '\n') + "1\n";
    const long pieces = talven::LINES_WITHOUT_VALUE / 100'000;
    ASSERT_EQ(pieces * 100'000, talven::LINES_WITHOUT_VALUE);
    // The line refused: the head, the pieces, and the first blank line after them.
    const auto refused_after_head = [&](long head) { return head + pieces * 100'001 + 1; };
    const Case cases[] = {
        {"data file", "QOBS_test.txt", 4, SINGLE_RUN,
         " ERROR: cannot find start date!\n" + refused_at("QOBS_test.txt", refused_after_head(4)), 6, piece},
        {"zone-value text file", "prec.txt", 0, SINGLE_RUN,
         " start date not found in prec.txt\n" + refused_at("prec.txt", refused_after_head(0)), 17, piece},
    };
    for (const Case& c : cases) run_case(c);
}
