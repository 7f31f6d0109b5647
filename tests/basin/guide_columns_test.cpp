// The guide's table of the 169 parameter-file columns (docs/inputs.md) against the program's
// column table: every column at its place with its name, the whole-number columns with the way
// they are made whole, and the valid range: the checked one with the rows it is checked in, the
// capacities for the row keys, and "any" where the program takes any value.
#include <gtest/gtest.h>

#include <string>

#include "basin/parameter_columns.hpp"
#include "control/model_data.hpp"
#include "control/guide_table.hpp"

using namespace talven;
using namespace talven::testing;

namespace {

// The guide's words for how a column is stored: "rounded" (add 0.5, cut the fraction), "cut" (cut
// the fraction; the links and the row keys), "–" for real numbers.
std::string whole_number_words(ColumnRule rule) {
    switch (rule) {
        case ColumnRule::Round: return "rounded";
        case ColumnRule::Truncate:
        case ColumnRule::Key: return "cut";
        case ColumnRule::Float:
        case ColumnRule::Double: break;
    }
    return "–";
}

std::string range_words(ValueRange range) {
    switch (range) {
        case ValueRange::Positive: return "above 0";
        case ValueRange::NotNegative: return "0 or more";
        case ValueRange::Share: return "0 to 1";
        case ValueRange::Any: break;
    }
    return "";
}

// The guide's valid range of a checked column, with the rows it is checked in; empty for a
// column whose values the column table does not check. The zone area is checked by the scan of
// the rows (above 0), not through the column table, and so is the field capacity against the
// wilting point of its row.
std::string checked_range(const ParameterColumn& c) {
    if (c.name == "DFZON_") return "above 0";
    if (c.name == "FK_") return range_words(c.range) + ", not below PWP_ (water bodies excepted)";
    const std::string words = range_words(c.range);
    if (words.empty()) return "";
    switch (c.scope) {
        case RangeScope::GlacierZones: return words + " (glacier zones)";
        case RangeScope::SubbasinRows: return words + " (rows of subbasins)";
        case RangeScope::EveryZone: break;
    }
    return words;
}

// The guide's range of a column the column table does not check: the row keys within the
// capacities of the program, the links to another zone checked by the scan of the rows, and any
// value for the others.
std::string unchecked_range(const ParameterColumn& c) {
    switch (c.key) {
        case KeyColumn::NB: return "1 to " + std::to_string(MAXNB);
        case KeyColumn::IZ: return "1 to " + std::to_string(MAXIZ);
        case KeyColumn::NZ: return "1 to " + std::to_string(MAXZONE - 1);
        case KeyColumn::None: break;
    }
    if (c.name == "TONZ" || c.name == "Div_TONZ") return "0 or a zone of the basin";
    return "any";
}

TEST(GuideColumns, TableOfThe169ColumnsMatchesTheProgramsColumnTable) {
    const GuideTable t = guide_table(guide_file("inputs.md"), "### The 169 columns");
    ASSERT_TRUE(t.found) << "docs/inputs.md has no table after the heading \"### The 169 columns\"";
    ASSERT_EQ(t.header,
              (std::vector<std::string>{"column", "name", "meaning", "unit", "valid range", "whole number"}));
    const auto& table = parameter_column_table();
    ASSERT_EQ(t.rows.size(), table.size()) << "the guide lists " << t.rows.size() << " columns";

    for (std::size_t k = 0; k < table.size(); ++k) {
        const ParameterColumn& c = table[k];
        const std::vector<std::string>& row = t.rows[k];
        ASSERT_EQ(row.size(), 6u) << "the guide's row " << k + 1 << " needs six cells";
        SCOPED_TRACE("docs/inputs.md, column " + std::to_string(k + 1) + " (" + std::string(c.name) + ")");
        EXPECT_EQ(row[0], std::to_string(k + 1));
        EXPECT_EQ(row[1], c.name);
        EXPECT_FALSE(row[2].empty()) << "no meaning";
        EXPECT_FALSE(row[3].empty()) << "no unit";
        EXPECT_EQ(row[5], whole_number_words(c.rule));
        // A checked column gives the program's range; an unchecked one the range the program holds
        // it to otherwise, so that the guide claims no range the program does not hold.
        const std::string range = checked_range(c);
        EXPECT_EQ(row[4], range.empty() ? unchecked_range(c) : range);
    }
}

}  // namespace
