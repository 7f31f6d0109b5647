/*
 * Copies the compile-time catalogue of statistics into the runtime arrays STAT_NAME, STAT_DESC and
 * STAT_OPER. Before that, a compile-time check makes sure that every row fits those arrays.
 */
#include "statistics/statistics_table.hpp"

#include <string_view>
#include <type_traits>

#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

// Every row's texts fit the catalogue's slots and every row has a transformation code: checked
// when the program is built.
constexpr bool rows_fit() {
    const std::size_t name_length = std::remove_cvref_t<decltype(STAT_NAME(1))>::length();
    const std::size_t desc_length = std::remove_cvref_t<decltype(STAT_DESC(1))>::length();
    for (const StatisticRow& row : STATISTICS) {
        const std::size_t name = std::string_view(row.name).size();
        // A name needs 1 to name_length characters and a description at most desc_length. Both
        // limits are taken from the slot types, so changing a FixedText width moves the check with
        // it.
        if (name < 1 || name > name_length || std::string_view(row.desc).size() > desc_length) return false;
        const int code = static_cast<int>(row.oper);
        // Only codes 1..4 pass; any other code would end in the error stop of
        // transform_statistics.
        if (code < static_cast<int>(Transform::Value) || code > static_cast<int>(Transform::DistanceFromOne)) return false;
    }
    return true;
}
static_assert(rows_fit(), "a statistic's name, description or code does not fit the catalogue");

}  // namespace

void init_statistics_table() {
    for (int s = 1; s <= STAT_NUM; ++s) {
        const StatisticRow& row = statistic_row(s);
        STAT_NAME(s) = row.name;
        STAT_DESC(s) = row.desc;
        STAT_OPER(s) = static_cast<int>(row.oper);
    }
}

}  // namespace talven
