#pragma once
// The records of an inflow file (QSim or additional inflows) for the simulation period: the
// record with the start date is step 1, and every step up to IDAY must follow with exactly one
// record that carries the date of that step. Each record is year, month, day, hour, minute and
// NB_COUNT values, value j belonging to series j.
#include <initializer_list>
#include <string>

#include "control/fixed_text.hpp"
#include "control/free_reader.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// The largest inflow (m3/s) a record may hold, in magnitude where a negative value enters the
// routing (the QSim discharges, added unchanged). The statistics square the difference of
// simulated and observed discharge and sum it over up to MAXND = 50000 steps in 32-bit reals, so
// they stay finite while every discharge is below sqrt(3.4e38 / 50000) / 2 = 4.1e16 m3/s in
// magnitude; the routing adds every inflow series unchanged into the zone it names, and up to 16
// series of each of the two inflow files can meet in one zone: 32 x 1e15 = 3.2e16 m3/s leaves room
// for the basin's own runoff. Scaled to m3/h (x 3600) and stored over a storage constant K (h),
// such an inflow keeps the routing reservoir finite for any K below 1e18 h.
inline constexpr float LARGEST_INFLOW = 1.0e15f;

// Opens input/<name> of an inflow file for reading. A name that breaks the rule of input names or
// a missing file stops the program after an empty line and "ERROR: could not find file <name>"
// (the name as its setting holds it); a folder or a file the system refuses adds a line that says
// so. No error number: the log is not written. Lines that end in a carriage return alone are
// refused (FreeReader::refuse_carriage_return_line_ends).
void open_inflow_file(FreeReader& in, const Text50& name);

enum class SeriesFailure {
    StartMissing,  // the file ends before a record with the start date (between records, or
                   // inside one, or a slash cuts a record short before it), the search reaches
                   // its capacity (StartRecordSearch), or the reader does not take a line
                   // (the detail names the file and the line, or the record)
    EndMissing,    // the same after the start record, before the record of the last step
    BadValue,      // a value of a record or of a head line is not a number
    TooLarge,      // a record of the period holds an inflow above LARGEST_INFLOW, or a value
                   // kept as read (negative too) below -LARGEST_INFLOW
    WrongDate,     // a record after the start record does not carry the date of its step
};

// Reports a failure (kind and a line that names the record or step) and ends the program.
using SeriesFailureHandler = void (*)(SeriesFailure kind, const std::string& detail);

// One header record of an inflow file; the program ends when the file ends among its header
// lines (on standard error) or a header value is not a number (a failure of the file).
void read_series_header(FreeReader& in, std::initializer_list<FreeItem> items, SeriesFailureHandler fail);

// Clears table(1..16, 1..50000), finds the start record, writes "read data..." and fills table(j, t) for j = 1..NB_COUNT and t = 1..IDAY.
// With negative_to_zero, a value that is not above 0 is stored as 0; else every value is stored as
// read, negative ones included. A value above LARGEST_INFLOW in a record of the period, or one below
// -LARGEST_INFLOW stored as read, ends the program, naming its line and value. While it reads, a
// line the reader does not take is a failure of the file (the reader's line refusal is its own
// until it returns).
void read_period_series(FreeReader& in, Array2<float>& table, bool negative_to_zero, SeriesFailureHandler fail);

}  // namespace talven
