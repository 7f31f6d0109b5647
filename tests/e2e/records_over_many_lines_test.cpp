// A record may spread over many lines: the free-form reader goes on over line ends until a read
// has all its items. Parameter rows wrapped to one value a line, zone-value and data records with
// their date on a line of its own and every value on a line of its own, and blank lines between
// them, give the same results as the files of one line a record. The wrapped parameter file holds
// more lines than a parameter file was once allowed in all (100 000).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// The text with its first `head` lines kept; every later line split into its items: the first
// `together` items on one line, then each further item on a line of its own, each followed by
// `blanks` blank lines.
std::string wrapped(const std::string& text, int head, int together, int blanks) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n < head) {
            out += line + "\n";
            continue;
        }
        std::istringstream items(line);
        std::vector<std::string> v;
        for (std::string item; items >> item;) v.push_back(item);
        std::string first;
        std::size_t k = 0;
        for (; k < v.size() && k < static_cast<std::size_t>(together); ++k) first += (k ? " " : "") + v[k];
        if (!first.empty()) out += first + "\n" + std::string(static_cast<std::size_t>(blanks), '\n');
        for (; k < v.size(); ++k) out += v[k] + "\n" + std::string(static_cast<std::size_t>(blanks), '\n');
    }
    return out;
}

long lines_of(const std::string& text) { return static_cast<long>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(RecordsOverManyLines, GiveTheResultsOfOneLineARecord) {
    const auto plain = basin_small_copy("records-one-line");
    const auto spread = basin_small_copy("records-many-lines");
    const auto in = spread / "input";
    // Parameter rows of 169 values, each value followed by 118 blank lines: 5 rows take 100 555
    // lines below the title and the column names.
    const std::string params = wrapped(read_file(in / "params.txt"), 2, 0, 118);
    ASSERT_GT(lines_of(params), 100'000);
    write_file(in / "params.txt", params);
    // Zone values and the data file: the date on a line of its own, then one value a line.
    for (const char* name : {"prec.txt", "temp.txt"}) write_file(in / name, wrapped(read_file(in / name), 0, 5, 1));
    write_file(in / "QOBS_test.txt", wrapped(read_file(in / "QOBS_test.txt"), 4, 5, 0));

    for (const auto& dir : {plain, spread}) {
        const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
        ASSERT_EQ(r.status, 0) << dir << "\n" << r.out << r.err;
        // The copy of the parameter file keeps its lines as they stand; every result is the same.
        e2e_fs::remove(dir / "output" / "parameters.txt");
    }
    expect_same_results(plain, spread);
    e2e_fs::remove_all(plain);
    e2e_fs::remove_all(spread);
}
