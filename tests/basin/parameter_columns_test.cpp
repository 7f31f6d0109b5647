/*
 * Tests the parameter-file column table and the rules the reader applies with it. The first test
 * checks that the 169 names follow the fixture generator's list position by position, occur once,
 * and that none is the beginning of another. That makes the prefix lookup of the second test
 * unambiguous. The third test pins the rounding and truncation rules and their 32-bit limits. The
 * fourth checks that exactly one column fills each zone parameter vector and each month of each
 * monthly parameter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "basin/fixture_basin.hpp"
#include "basin/parameter_columns.hpp"
#include "basin/zone_parameters.hpp"

using namespace talven;

namespace {

// Gives the table name that a column heading matches, or "-" when match_parameter_column returns a
// negative index.
std::string matched_name(const std::string& column) {
    const int k = match_parameter_column(FixedText<16>(column));
    return k < 0 ? std::string("-") : std::string(parameter_column_table()[static_cast<std::size_t>(k)].name);
}

}  // namespace

TEST(ParameterColumns, TableHoldsTheKnownNamesOnceAndNoneBeginsAnother) {
    const auto& table = parameter_column_table();
    const auto names = talven::testing::fixture_column_names();
    ASSERT_EQ(names.size(), table.size());
    std::set<std::string> seen;
    for (std::size_t k = 0; k < table.size(); ++k) {
        EXPECT_EQ(table[k].name, names[k]) << "position " << k + 1;
        seen.insert(std::string(table[k].name));
        for (std::size_t j = 0; j < table.size(); ++j) {
            if (j != k) {
                // The first table[k].name.size() characters of every other name must differ from
                // name k. For example, PCor1_ and PCor10_ differ at the sixth character, so the
                // trailing underscore keeps the months apart.
                EXPECT_NE(table[j].name.substr(0, table[k].name.size()), table[k].name) << table[j].name;
            }
        }
    }
    // A set of 169 entries means no name occurs twice.
    EXPECT_EQ(seen.size(), 169u);
}

TEST(ParameterColumns, ColumnTestComparesTheBeginningByteForByte) {
    const struct {
        const char* column;
        const char* known;
    } cases[] = {
        {"CTNeg_", "CTNeg_"},          {"CTNEG_", "-"},         // case matters
        {"TAB1_extra", "TAB1_"},       {"TONZfoo", "TONZ"},     // what follows is not looked at
        {"TONZ", "TONZ"},              {"Div_TONZ", "Div_TONZ"}, {"DIV_TONZ", "-"},
        {"TAB", "-"},                  {"tab1_", "-"},          // shorter name, lower case
        {"PCor10_", "PCor10_"},        {"PCor1_", "PCor1_"},     {"PCor1", "-"},
        {"ETSYSCOR12_", "ETSYSCOR12_"}, {"NB_", "NB_"},          {"NZ_x", "NZ_"},
        {"X_COORD", "X_COORD"},        {"QDIV_RATIO", "QDIV_RATIO"}, {"GLAC_INI", "GLAC_INI"},
        {"", "-"},
    };
    // Matching looks at the beginning only and minds case: text after a full name is ignored,
    // while a shorter heading or one with different capitals matches nothing.
    for (const auto& c : cases) EXPECT_EQ(matched_name(c.column), c.known) << '"' << c.column << '"';
}

TEST(ParameterColumns, WholeNumberRules) {
    const struct {
        ColumnRule rule;
        double value;
        int stored;
    } cases[] = {
        {ColumnRule::Round, 2.5, 3},       {ColumnRule::Round, 2.4, 2},    {ColumnRule::Round, -1.0, 0},
        {ColumnRule::Round, 8.0, 8},       {ColumnRule::Round, -1.6, -1},  {ColumnRule::Truncate, 12.9, 12},
        {ColumnRule::Truncate, -0.7, 0},   {ColumnRule::Truncate, -3.2, -3}, {ColumnRule::Truncate, 2147483647.9, 2147483647},
    };
    // Round adds 0.5 and cuts the fraction: 2.5 gives 3, -1.0 gives -0.5 cut to 0, and -1.6 gives
    // -1.1 cut to -1. Truncate cuts toward zero, so -0.7 gives 0.
    for (const auto& c : cases) {
        ASSERT_TRUE(fits_whole_number(c.rule, c.value)) << c.value;
        EXPECT_EQ(whole_number(c.rule, c.value), c.stored) << c.value;
    }
    // NaN, infinity and values outside the 32-bit int range are refused by both rules.
    for (double v : {std::nan(""), 3.0e9, -3.0e9, 2147483648.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(fits_whole_number(ColumnRule::Truncate, v)) << v;
        EXPECT_FALSE(fits_whole_number(ColumnRule::Round, v)) << v;
    }
    // 2147483647.6 + 0.5 passes 2^31, so Round refuses it. -2147483648.9 cut toward zero is the
    // smallest int, so Truncate accepts it.
    EXPECT_FALSE(fits_whole_number(ColumnRule::Round, 2147483647.6));  // rounds up beyond 32 bits
    EXPECT_TRUE(fits_whole_number(ColumnRule::Truncate, -2147483648.9));
}

// Every zone parameter vector is filled by one column of the parameter file, and every month of
// every monthly parameter by one column that stores into its staging vector of that month.
TEST(ParameterColumns, EveryZoneParameterVectorAndMonthHasOneColumn) {
    const auto& table = parameter_column_table();
    for (std::size_t v = 0; v < ZONE_PARAMETER_VECTORS.size(); ++v) {
        // The condition monthly == nullptr leaves out the month columns, whose zone_float points
        // at a staging vector, not at a plain zone vector.
        const auto columns = std::count_if(table.begin(), table.end(), [&](const ParameterColumn& c) {
            return c.monthly == nullptr && c.zone_float == ZONE_PARAMETER_VECTORS[v];
        });
        EXPECT_EQ(columns, 1) << "zone parameter vector " << v + 1;
    }
    for (std::size_t f = 0; f < MONTHLY_PARAMETERS.size(); ++f)
        for (int m = 1; m <= 12; ++m) {
            const auto columns = std::count_if(table.begin(), table.end(), [&](const ParameterColumn& c) {
                // A month column counts only when its monthly array, its month and its staging
                // vector for that month all agree.
                return c.monthly == MONTHLY_PARAMETERS[f].monthly && c.month == m &&
                       c.zone_float == MONTHLY_PARAMETERS[f].staging[static_cast<std::size_t>(m - 1)];
            });
            EXPECT_EQ(columns, 1) << "monthly parameter " << f + 1 << ", month " << m;
        }
}
