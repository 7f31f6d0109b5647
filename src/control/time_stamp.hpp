#pragma once
// The clock of the program: the local date and time, and the time stamp written into result files.
#include <cstdint>
#include <string>

#include "control/indexed_array.hpp"

namespace talven {

// Fills values(1..8) with year, month, day, UTC offset (minutes), hour, minute, second, millisecond.
void get_date_time_values(Array1<std::int32_t>& values);
// Appends the time stamp "hh:mm dd.mm.yyyy" of DATE_VALUES (as last filled); the parameter file
// separates day, month and year by blanks instead.
void put_time_stamp(std::string& out, char date_separator = '.');

}  // namespace talven
