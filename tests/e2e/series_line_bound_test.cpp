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

// Lines of nothing but carriage returns (CR CR LF, as written by a tool that wrote CR LF in text
// mode): lines without a value like blank ones.
std::string carriage_return_lines() {
    std::string lines;
    for (int k = 0; k < 20'000; ++k) lines += "\r\r\n";
    return lines;
}

// Lines of `length` times `c`, in a piece of about 1 MiB or one line.
std::string long_lines(char c, std::size_t length) {
    const std::string line = std::string(length, c) + "\n";
    std::string lines;
    while (lines.size() + line.size() <= (std::size_t{1} << 20) || lines.empty()) lines += line;
    return lines;
}

// The refusal of line `line` of `file`: the characters of the lines without a value up to it
// beyond their capacity.
std::string characters_refused_at(const std::string& file, long line) {
    return " ERROR: line " + std::to_string(line) + " of \"input/" + file +
           "\": the lines of the input up to here that hold no value (nothing but blanks, tabs, commas and carriage "
           "returns) hold more than " +
           std::to_string(talven::CHARACTERS_WITHOUT_VALUE) + " characters, more than the program takes from one input - check the file\n";
}

// The line refused when every line from line `first` on holds `length` characters without a
// value: the first whose characters bring the sum beyond the capacity.
long characters_beyond_capacity(long first, long long length) {
    return first + static_cast<long>(talven::CHARACTERS_WITHOUT_VALUE / length);
}


// The refusal of line `line` of `file`, one line without a value beyond the capacity.
std::string refused_at(const std::string& file, long line) {
    return " ERROR: line " + std::to_string(line) + " of \"input/" + file + "\": more than " +
           std::to_string(talven::LINES_WITHOUT_VALUE) +
           " lines of the input up to here hold no value (nothing but blanks, tabs, commas and carriage returns), "
           "more than the program takes from one input - check the file\n";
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
        {"data file of lines of carriage returns", "QOBS_test.txt", -1, SINGLE_RUN,
         " ERROR: cannot read order of data in input file (Qobs)!\n" + beyond_bound("QOBS_test.txt", 1), 5,
         carriage_return_lines()},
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

// Long lines without a value for ever: their characters reach the capacity of them long before
// their lines reach theirs. Lines of 1 MiB of blanks after the data file's head (4 lines): 3814 of
// them hold 3 999 268 864 characters, the 3815th is refused; lines of 4096 commas as the whole
// zone-value file: 976 562 of them hold 3 999 997 952, the next is refused; lines of 65 536
// carriage returns (65 535 characters each, the last before the line end not counted) after the
// data file's records up to the third step.
TEST(SeriesLineBound, EndlessLongLinesWithoutValueEndAtTheCapacityOfTheirCharacters) {
    const std::size_t MIB = std::size_t{1} << 20;
    const Case cases[] = {
        {"data file, blanks", "QOBS_test.txt", 4, SINGLE_RUN,
         " ERROR: cannot find start date!\n" + characters_refused_at("QOBS_test.txt", characters_beyond_capacity(5, MIB)), 6,
         long_lines(' ', MIB)},
        {"zone-value text file, commas", "prec.txt", -1, SINGLE_RUN,
         " start date not found in prec.txt\n" + characters_refused_at("prec.txt", characters_beyond_capacity(1, 4096)), 17,
         long_lines(',', 4096)},
        {"data file after the start record, carriage returns", "QOBS_test.txt", 4 + 24 + 3, SINGLE_RUN,
         " ERROR: cannot find end date!\n" +
             characters_refused_at("QOBS_test.txt", characters_beyond_capacity(4 + 24 + 3 + 1, 65'535)),
         7, long_lines('\r', 65'536)},
    };
    ASSERT_EQ(characters_beyond_capacity(5, MIB), 4 + 3815);
    ASSERT_EQ(characters_beyond_capacity(1, 4096), 976'563);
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
