// The guide's tables are read as Markdown reads them: the outer `|` of a line may be left out, a table
// may be indented by up to three blanks, an escaped `\|` stays in its cell, and the table ends at the
// first line without a `|`; a line indented by four blanks is a code block, not a table line.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "control/guide_table.hpp"

using namespace talven::testing;

namespace {

using Cells = std::vector<std::string>;

// One page and the table expected from it; when found is false the header and rows stay empty,
// because guide_table returns its default GuideTable before it fills either.
struct GuideTableCase {
    // Serves both as the printed parameter and as the test-name suffix given by the lambda at the
    // end of the instantiation, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* text;  // the page, with the heading "## Keys"
    bool found;
    Cells header;
    // Separator lines are skipped, and rows stop at the first line without a `|`: in
    // both_outer_bars the empty line before "after | x" ends the table, so that line is no row.
    std::vector<Cells> rows;
};

// Printing only the name keeps a failure message short instead of the byte dump gtest would print
// for this struct.
void PrintTo(const GuideTableCase& c, std::ostream* os) { *os << c.name; }

class GuideTableReading : public ::testing::TestWithParam<GuideTableCase> {};

TEST_P(GuideTableReading, ReadsTheTableAfterTheHeading) {
    const GuideTableCase& c = GetParam();
    std::istringstream page(c.text);
    // The heading must equal a whole line: "## Keys " with a trailing blank would not match, and
    // the page would read as not found.
    const GuideTable t = guide_table(page, "## Keys");
    EXPECT_EQ(t.found, c.found);
    EXPECT_EQ(t.header, c.header);
    // Comparing whole vectors also checks the cell count, so an empty cell must come back as ""
    // rather than be dropped.
    EXPECT_EQ(t.rows, c.rows);
}

// Indentation cases, traced: "   | `X` | 2 |" has three blanks and stays a row, while "    | `NB`
// | 1 |" has four, so guide_table_unindented gives an empty text with no `|` and the table ends
// after IKL.
INSTANTIATE_TEST_SUITE_P(
    Pages, GuideTableReading,
    ::testing::Values(
        GuideTableCase{"both_outer_bars",
                       "## Keys\ntext\n\n| key | value |\n|---|:---:|\n| `IKL` | 1 to 3 |\n| `NB` | 1 |\n\nafter | x\n",
                       true, {"key", "value"}, {{"IKL", "1 to 3"}, {"NB", "1"}}},
        GuideTableCase{"rows_without_closing_bar",
                       "## Keys\n| key | value\n| --- | ---\n| `IKL` | 1 to 3\n| `NB` | 1 |\n",
                       true, {"key", "value"}, {{"IKL", "1 to 3"}, {"NB", "1"}}},
        GuideTableCase{"rows_without_either_outer_bar",
                       "## Keys\nkey | value\n--- | ---\n`IKL` | 1 to 3\n",
                       true, {"key", "value"}, {{"IKL", "1 to 3"}}},
        GuideTableCase{"rows_indented_by_two_blanks",
                       "## Keys\n| key | value |\n|---|---|\n| `IKL` | 1 to 3 |\n  | `NB` | 1 |\n   | `X` | 2 |\n",
                       true, {"key", "value"}, {{"IKL", "1 to 3"}, {"NB", "1"}, {"X", "2"}}},
        GuideTableCase{"whole_table_indented",
                       "## Keys\n  | key | value |\n  |---|---|\n  | `IKL` | 1 to 3 |\n",
                       true, {"key", "value"}, {{"IKL", "1 to 3"}}},
        GuideTableCase{"four_blanks_are_a_code_block_that_ends_the_table",
                       "## Keys\n| key | value |\n|---|---|\n| `IKL` | 1 to 3 |\n    | `NB` | 1 |\n",
                       true, {"key", "value"}, {{"IKL", "1 to 3"}}},
        GuideTableCase{"escaped_bar_stays_in_its_cell",
                       "## Keys\n| key | value |\n|---|---|\n| `A` | 1 \\| 2 |\n| `B` | 3 \\|\n",
                       true, {"key", "value"}, {{"A", "1 | 2"}, {"B", "3 |"}}},
        GuideTableCase{"empty_cells_kept",
                       "## Keys\n| key | value | note |\n|---|---|---|\n| `A` | | x |\n| `B` | 2 | |\n",
                       true, {"key", "value", "note"}, {{"A", "", "x"}, {"B", "2", ""}}},
        GuideTableCase{"a_line_with_a_bar_but_no_separator_is_no_table",
                       "## Keys\nkeep a | b apart\n\n| key |\n|---|\n| `A` |\n",
                       true, {"key"}, {{"A"}}},
        GuideTableCase{"only_the_first_table_after_the_heading",
                       "| key |\n|---|\n| `Z` |\n## Keys\n| key |\n|---|\n| `A` |\n\n| key |\n|---|\n| `B` |\n",
                       true, {"key"}, {{"A"}}},
        GuideTableCase{"no_heading", "## Other\n| key |\n|---|\n| `A` |\n", false, {}, {}},
        GuideTableCase{"no_table_after_the_heading", "## Keys\ntext only\n", false, {}, {}}),
    [](const ::testing::TestParamInfo<GuideTableCase>& info) { return std::string(info.param.name); });

}  // namespace
