// A record may spread over many lines: the free-form reader goes on over line ends until a read
// has all its items. Parameter rows wrapped to one value a line, zone-value and data records with
// their date on a line of its own and every value on a line of its own, and lines without a value
// between them, with LF or CR LF line ends, give the same results as the files of one line a
// record. The wrapped parameter file holds more lines than a parameter file was once allowed in
// all (100 000).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// How a file is laid out anew: every line after the first `head` ones split into its items, the
// first `together` items on one line, then each further item on a line of its own, each followed
// by `blanks` lines without a value that hold `blank`; every line ends with `end`.
struct Layout {
    int together;
    int blanks;
    std::string blank = {};
    std::string end = "\n";
};

std::string wrapped(const std::string& text, int head, const Layout& layout) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    std::string blank_lines;
    for (int k = 0; k < layout.blanks; ++k) blank_lines += layout.blank + layout.end;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n < head) {
            out += line + layout.end;
            continue;
        }
        std::istringstream items(line);
        std::vector<std::string> v;
        for (std::string item; items >> item;) v.push_back(item);
        std::string first;
        std::size_t k = 0;
        for (; k < v.size() && k < static_cast<std::size_t>(layout.together); ++k) first += (k ? " " : "") + v[k];
        if (!first.empty()) out += first + layout.end + blank_lines;
        for (; k < v.size(); ++k) out += v[k] + layout.end + blank_lines;
    }
    return out;
}

long lines_of(const std::string& text) { return static_cast<long>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// Every layout gives the results of the files as they are (one record a line, LF line ends): CR LF
// line ends, records spread over lines, lines without a value between them of any length and of
// any characters that give no value.
TEST(RecordsOverManyLines, GiveTheResultsOfOneLineARecord) {
    const std::string BLANKS_500(500, ' ');
    const struct {
        const char* name;
        Layout params;  // the parameter file below its title and column names
        Layout series;  // zone values (prec.txt, temp.txt) and the data file below its head
    } layouts[] = {
        // Parameter rows of 169 values, each value followed by 118 blank lines: 5 rows take
        // 100 555 lines below the title and the column names. Zone values and the data file: the
        // date on a line of its own, then one value a line, a blank line after each.
        {"one value a line", {0, 118}, {5, 1}},
        {"CR LF line ends", {1000, 0, "", "\r\n"}, {1000, 0, "", "\r\n"}},
        {"CR LF, a line of 500 blanks after each value", {0, 1, BLANKS_500, "\r\n"}, {5, 1, BLANKS_500, "\r\n"}},
        {"lines of carriage returns, tabs and commas", {3, 2, "\r\t,\r"}, {1, 3, " \r,\r\r\t", "\r\n"}},
    };
    const auto plain = basin_small_copy("records-one-line");
    ProgramRun r = run_program(plain, SINGLE_RUN, ONE_THREAD);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The copy of the parameter file keeps its lines as they stand; every result is the same.
    e2e_fs::remove(plain / "output" / "parameters.txt");
    for (const auto& layout : layouts) {
        const auto spread = basin_small_copy("records-many-lines");
        const auto in = spread / "input";
        const std::string params = wrapped(read_file(in / "params.txt"), 2, layout.params);
        if (layout.params.blanks == 118) {
            ASSERT_GT(lines_of(params), 100'000);
        }
        write_file(in / "params.txt", params);
        for (const char* name : {"prec.txt", "temp.txt"}) write_file(in / name, wrapped(read_file(in / name), 0, layout.series));
        write_file(in / "QOBS_test.txt", wrapped(read_file(in / "QOBS_test.txt"), 4, layout.series));
        r = run_program(spread, SINGLE_RUN, ONE_THREAD);
        ASSERT_EQ(r.status, 0) << layout.name << "\n" << r.out << r.err;
        e2e_fs::remove(spread / "output" / "parameters.txt");
        SCOPED_TRACE(layout.name);
        expect_same_results(plain, spread);
        e2e_fs::remove_all(spread);
    }
    e2e_fs::remove_all(plain);
}
