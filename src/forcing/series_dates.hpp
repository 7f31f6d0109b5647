#pragma once
// Dates of time-series records: every series file is lined up with the simulation period by the
// five date fields (year, month, day, hour, minute) of its records.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "control/free_reader.hpp"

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
// The first and the last date of the simulation period as they stand (from defaults.txt or typed
// at the console; either may be no calendar date).
RecordDate period_start_date();
RecordDate period_end_date();
// A date as "2000-10-01 00:00" for messages ("1980-11-100 00:00": a field beyond two digits whole).
std::string date_text(const RecordDate& d);
// Earlier dates first: year, month, day, hour, minute.
bool is_before(const RecordDate& a, const RecordDate& b);

// Gregorian leap year: divisible by 4 and not by 100, or divisible by 400.
bool is_leap_year(int year);
// "1980 11 31 0 0": the five fields as read, for a message on a date whose month, day, hour or
// minute would not fit the two digits of date_text.
std::string date_fields_text(const RecordDate& d);
// "carries the month 13, outside the months 1 to 12 of the monthly tables": what is wrong with a
// record of the period whose month indexes no monthly table; empty for a month 1..12.
std::string month_fault_text(int month);

// Where a record of a series file ends, for a message: the line of a text file, or the number of a
// record of a binary file counted from the file's first record (which is the step only where the
// start record is the file's first).
struct SeriesPlace {
    long line = 0;
    long record = 0;
};

// Where a whole record of a series file stands: the lines first_line to last_line of a text file
// (one line when they are the same), or its number in a binary file (record > 0).
struct RecordSpan {
    long first_line = 0;
    long last_line = 0;
    long record = 0;
    // A text record that stands on more than one line.
    bool spread() const { return record == 0 && first_line < last_line; }
};

// The lines of a text record, from the line of its first value (0 when no value was read: the
// record is then named by `last_line` alone) to `last_line`.
inline RecordSpan text_record_lines(long first_line, long last_line) {
    return {first_line > 0 ? first_line : last_line, last_line, 0};
}

// How the values of the text records of a series file are laid out: what fixes their number
// ("the column list lays them out") and the values after the five date fields (`count` columns,
// zones, subbasins).
struct RecordLayout {
    std::string_view how;   // "the column list lays them out"
    std::string_view unit;  // "column": one value after the date fields
    int count = 0;
};

// The one wording of every series file (data, zone values text and binary, QSim, additional
// inflows, monthly temperatures) for a record that a message names, built here alone. A record of
// the period is named by its step and the date of the step, then by where it stands: " in line 9"
// for a text record on one line, " in lines 9 to 10" for one on several lines (and then the
// message ends with the layout clause: the values of such a record need not be those its lines
// were meant to hold), ", record 8" for a binary record (its number in the file). A record before
// the start record is "a record in line 9", "a record in lines 9 to 10" or "record 8".
//
// "the record of step 6 (2000-10-01 05:00)": a record of the period by its step and the date of the
// step on the time axis.
std::string step_record_words(int ND);
// "the record of step 6 (the step after 2000-10-01 04:00)": the record after step ND, while the
// time axis is read from the data file and the date of step ND + 1 is not known yet; ND 0 gives
// "the record of step 1 (the start of the period)".
std::string next_step_record_words(int ND);
// The same for a series that is not lined up with the time axis (the monthly temperatures): the
// record of step `step` after the record dated `before`.
std::string record_after_words(int step, const RecordDate& before);
// `record` (one of the above; empty for a record before the start record) and where it stands:
// "the record of step 6 (2000-10-01 05:00) in line 9", "... in lines 9 to 10", "..., record 8",
// "a record in line 9", "record 8".
std::string placed_record_words(std::string_view record, const RecordSpan& at);
// "the record of step 6 (2000-10-01 05:00) in line 9" and the like: the record of step ND and where
// it stands.
std::string step_record_words(int ND, const RecordSpan& at);
// "; its records were read as the column list lays them out, 7 values per record (the 5 date fields
// and 2 columns)": added to a message on a record that stands on more than one line, whose values
// need not be those its lines were meant to hold.
std::string layout_clause(const RecordLayout& layout);
// The record of step `ND` (at `at` in `file`) carries another date than its step's: "ERROR: the
// record of step 5 (1980-10-05 00:00) in line 9 of \"input/p.txt\" carries the date 1980-10-09
// 00:00", for a binary file "... 00:00), record 5 of \"input/p.bin\", carries ...", with the layout
// clause when the record stands on more than one line.
std::string step_record_with_other_date(const RecordDate& d, int ND, std::string_view file, const RecordSpan& at,
                                        const RecordLayout& layout);
// The record `record` (at `at` in `file`) carries a date the program cannot take (`what`, such as
// the words of month_fault_text): "ERROR: the record of step 62 (the step after 1980-11-30 00:00)
// in lines 64 to 65 of \"input/t.txt\" carries the month 13, outside ...; its records were read as
// ...".
std::string record_date_fault(std::string_view record, std::string_view file, const RecordSpan& at,
                              std::string_view what, const RecordLayout& layout);

// A value of a record that is no finite number, said alike for every series file: its place in
// the record (the 5 date fields counted), the record (`record` as above, empty before the start
// record) and where the value stands (the line of a text file that holds it, or the number of a
// binary record), then what is wrong with it (`what`): "ERROR: value 6 of the record of step 5
// (1980-10-05 00:00) in line 14 of \"input/q.txt\": 'abc' cannot be read as a number"; "ERROR:
// value 6 of a record in line 3 of ..."; "ERROR: value 10 of the record of step 5 (1980-10-05
// 00:00), record 9 of \"input/p.bin\": NaN is not a finite number".
std::string bad_value_text(std::string_view file, std::string_view record, const RecordSpan& at, int value,
                           std::string_view what);
// The same for the item that a free-form read of a text series file could not take (ReadStatus::BadItem).
std::string bad_value_text(const FreeReader& in, std::string_view record);

// A record cut short by the end of its file, said alike for every series file: where the record
// stands up to the end, which record it is and how much of it stands. `record` names a record of
// the period (empty before the start record); `held` of `size` counts the values of a text record,
// the bytes of a binary one. "ERROR: \"input/t.txt\" ends inside the record of step 4 (2000-10-01
// 03:00) in line 29, after 7 of its 10 values - check the file"; "ERROR: \"input/p.bin\" ends inside
// the record of step 3 (2000-10-01 02:00), record 3, after 12 of its 40 bytes - check the file".
std::string cut_by_end_text(std::string_view file, const RecordSpan& at, std::string_view record, long held,
                            long size, const RecordLayout& layout);
// The same before the start record, naming the start date that the file holds no record of:
// "ERROR: \"input/q.txt\" ends inside a record in line 12513, after 5 of its 6 values, without a
// record of the start date 2015-01-01 00:00 - check the file".
std::string cut_before_start_text(std::string_view file, const RecordSpan& at, long held, long size,
                                  const RecordLayout& layout);
// A text record cut short by a slash (a binary file knows no slash), in the last line of `at`:
// "ERROR: a slash in line 28 of \"input/t.txt\" cuts the record of step 4 (2000-10-01 03:00) in
// lines 27 to 28 short after 6 of its 10 values; its records were read as ... - check the file";
// `record` as above.
std::string cut_by_slash_text(std::string_view file, const RecordSpan& at, std::string_view record, long held,
                              long size, const RecordLayout& layout);
// The file ends (at `end`) after the whole record of step `last` (standing at `at`), before the
// record `wanted`: "ERROR: \"input/q.txt\" ends in line 30 after the record of step 2 (2000-10-01
// 01:00) in line 29, before the record of step 3 (2000-10-01 02:00) - check the file"; a binary file
// "ERROR: \"input/p.bin\" ends after the record of step 5 (2000-10-01 04:00), record 29, before ...";
// a text record that stands on more than one line with its lines and the layout clause.
std::string ends_before_text(std::string_view file, SeriesPlace end, int last, const RecordSpan& at,
                             const RecordLayout& layout, std::string_view wanted);

// Most records read before the start record of a series file: a capacity of the program, above a
// century of 10-minute records (36 525 days x 144 = 5 259 600 records). An endless input (a pipe of
// records stepping forward, or going round two dates) ends after that many records, or earlier at
// the reader's capacities of lines without a value and of their characters (LINES_WITHOUT_VALUE and
// CHARACTERS_WITHOUT_VALUE, counted over the whole file, so lines without a value between the
// values add at most 10 000 000 lines and 4 000 000 000 characters, read in a few seconds), so the
// time it takes grows with the size of a record: with a few zones (text records of some 50 bytes,
// 300 MB in all) a few seconds; with 4800 zones a text record holds some 35 KB (4800 values of
// about 7 characters), 6 000 000 of them about 200 GB, which the free-form reader (some 250 MB a
// second) takes over ten minutes to parse; a binary record holds 19 220 bytes, 115 GB in all, a
// minute or more of reading at the speed of the disk or the pipe.
inline constexpr long START_SEARCH_RECORDS = 6'000'000;

// The search for the start record of a series file (zone values, data, QSim and additional
// inflows), records read one after the other from the file's beginning. The records before the
// start record are read in full (their values must be numbers: the reader refuses any other) and
// dropped, whatever their dates: they need not be in order (the hour repeated at the end of summer
// time may go back) nor be calendar dates (a record dated 0 0 0 0 0 or in month 13 is dropped as
// well). Every record counts towards the capacity: a record beyond the first START_SEARCH_RECORDS
// that is not the start record ends the search. Bytes that are no series end it there at the
// latest: NUL bytes read as records dated 0 0 0 0 0 that hold zeros and are dropped up to the
// capacity (a binary record of a few zones is some 40 bytes, 240 MB in all, read in a second or
// two), random bytes at their first value that is no finite number or at a line the reader
// refuses (a text file).
class StartRecordSearch {
public:
    enum class Verdict {
        Start,   // the record carries the start date of the period
        Before,  // a record before the start record: the search goes on
        Ended,   // the capacity is reached without the start record: why_ended() says so
    };
    // Takes the date of the next record of the file (record 1 first).
    Verdict take(const RecordDate& d);
    // After Ended: why the search ends, as a console line naming the file ("ERROR:
    // \"input/q.txt\" holds no record of the start date 2000-10-01 00:00 within its first 6000000
    // records (read to line 6000004), more records before the start than the program reads - check
    // the file"); the line is named where `at` gives the lines of a text record.
    std::string why_ended(std::string_view file, const RecordSpan& at = {}) const;
    // After the file ended before the start record (a file with head lines: data, QSim and
    // additional inflows), a console line naming the file and the line in which it ends: "ERROR:
    // \"input/q.txt\" ends in line 40 without a record of the start date 2000-10-01 00:00 - check
    // the file", or "... ends after its head lines (line 6), before any record ..." when no record
    // was taken.
    std::string why_missing(std::string_view file, long line) const;
    // The same for a file without head lines (zone values), at its end: the line of a text file or
    // the last record of a binary file ("ERROR: \"input/p.bin\" ends after record 29 without a
    // record of the start date 2000-10-01 00:00 - check the file").
    std::string why_missing(std::string_view file, SeriesPlace end) const;

private:
    long records_ = 0;
};

// Every flat zone index k = 1..ZONE_COUNT names a zone of the basin (NB_NZ, IZ_NZ within
// NB_COUNT and IZONE_B); 0 when all do, else the first k that does not; -1 when ZONE_COUNT
// itself lies outside 1..MAX_ZONE_COUNT.
int first_flat_index_without_zone();
// What a non-zero result `k` of first_flat_index_without_zone means, for a message: "the number of
// zones 6000 lies outside 1..5049", "value 7 of a record belongs to no zone of the basin".
std::string flat_zone_fault_text(int k);

// An input the program cannot use, reported without an error number: the console lines, a wait
// for the Enter key when asked, and a stop with exit status 1.
[[noreturn]] void stop_after_lines(std::initializer_list<std::string_view> lines, bool wait = true);

}  // namespace talven
