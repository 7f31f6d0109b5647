#pragma once
// The records of an inflow file (QSim or additional inflows) for the simulation period: the
// record with the start date is step 1, and every step up to IDAY must follow with exactly one
// record that carries the date of that step. Each record is year, month, day, hour, minute and
// NB_COUNT values, value j belonging to series j.
#include <initializer_list>
#include <string>

#include "control/free_reader.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// One header record of an inflow file; the program ends when the file ends among its header
// lines or a header value is not a number.
void read_series_header(FreeReader& in, std::initializer_list<FreeItem> items);

enum class SeriesFailure {
    StartMissing,  // the file ends before a record with the start date
    EndMissing,    // the file ends before the record of the last step
    BadRecord,     // a record holds something that is not a number, or is cut short by a slash
    WrongDate,     // a record after the start record does not carry the date of its step
};

// Reports a failure (kind and a line that names the record or step) and ends the program.
using SeriesFailureHandler = void (*)(SeriesFailure kind, const std::string& detail);

// Clears table(1..16, 1..50000), finds the start record, writes "read data..." and fills table(j, t) for j = 1..NB_COUNT and t = 1..IDAY.
// With negative_to_zero, a value that is not above 0 (not-a-number included) is stored as 0.
// Returns the number of values below 0 found in series of subbasins that are not simulated.
int read_period_series(FreeReader& in, Array2<float>& table, bool negative_to_zero, SeriesFailureHandler fail);

}  // namespace talven
