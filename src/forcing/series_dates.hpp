#pragma once
// Dates of time-series records: every series file is lined up with the simulation period by the
// five date fields (year, month, day, hour, minute) of its records.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace talven {

// The five date fields of one record.
struct RecordDate {
    std::int32_t f[5] = {0, 0, 0, 0, 0};
};

// The record carries the first date of the simulation period (START_YEAR .. START_MINUTE).
bool is_period_start(const RecordDate& d);
// The record carries the last date of the simulation period (END_YEAR .. END_MINUTE).
bool is_period_end(const RecordDate& d);
// The record carries the date of time step ND of the time axis (NYEAR(ND) .. NMINUTE(ND)).
bool is_step_date(const RecordDate& d, int ND);
// The date of time step ND of the time axis.
RecordDate step_date(int ND);
// A date as "2000-10-01 00:00" for messages.
std::string date_text(const RecordDate& d);

// Every flat zone index k = 1..ZONE_COUNT names a zone of the basin (NB_NZ, IZ_NZ within
// NB_COUNT and IZONE_B); 0 when all do, else the first k that does not; -1 when ZONE_COUNT
// itself lies outside 1..5049.
int first_flat_index_without_zone();

// An input the program cannot use, reported without an error number: the console lines, a wait
// for the Enter key when asked, and a stop with exit status 1.
[[noreturn]] void stop_after_lines(std::initializer_list<std::string_view> lines, bool wait = true);

}  // namespace talven
