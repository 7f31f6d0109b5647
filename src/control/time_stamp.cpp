/*
 * Copies the local clock into a one-based array of eight values and appends the time stamp built
 * from DATE_VALUES, which put_time_stamp reads as last filled and does not refresh.
 */
#include "control/time_stamp.hpp"

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/platform.hpp"

namespace talven {

void get_date_time_values(Array1<std::int32_t>& values) {
    const auto now = local_date_time();
    // The indexed array starts at 1 and the clock's values at 0, hence k + 1.
    for (int k = 0; k < 8; ++k) values(k + 1) = now[static_cast<std::size_t>(k)];
}

void put_time_stamp(std::string& out, char date_separator) {
    // Reads DATE_VALUES entries 5, 6, 3, 2 and 1, in that order: hour, minute, day, month, year.
    fmt::put_im(out, DATE_VALUES(5), 2, 2);
    out += ':';
    fmt::put_im(out, DATE_VALUES(6), 2, 2);
    out += ' ';
    fmt::put_im(out, DATE_VALUES(3), 2, 2);
    out += date_separator;
    fmt::put_im(out, DATE_VALUES(2), 2, 2);
    out += date_separator;
    fmt::put_i(out, DATE_VALUES(1), 4);
}

}  // namespace talven
