#include "forcing/observed_data.hpp"

#include <string>

#include "control/spacing_lines.hpp"
#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "forcing/series_dates.hpp"
#include "forcing/time_axis.hpp"

namespace talven {

namespace {

constexpr int MAX_COLUMNS = 32;             // value columns of one record
constexpr float NO_OBSERVATION = -999.0f;   // discharge of a subbasin without a column

// Subbasin number of a column name: characters 6 to 9 of the line, the characters that give no
// value (blanks, tabs, commas, carriage returns) ignored; 0 when they do not form a number.
int column_subbasin(const std::string& line) {
    std::string digits;
    for (std::size_t p = 5; p < 9 && p < line.size(); ++p) {
        if (!gives_no_value(line[p])) digits.push_back(line[p]);
    }
    std::int32_t n = 0;
    return parse_int(digits, n) ? n : 0;
}

// The first console line of a stop under the error of a part of the file: the column list (5), the
// search for the start record (6), the records of the period (7).
const char* part_heading(ErrorNumber part) {
    return part == ErrorNumber::DataFileFault      ? "ERROR: cannot read order of data in input file (Qobs)!"
           : part == ErrorNumber::DataStartMissing ? "ERROR: cannot find start date!"
                                                   : "ERROR: cannot find end date!";
}

[[noreturn]] void refuse_in_part(ErrorNumber part, const std::string& why) {
    stop_with_error(part, {free_text(part_heading(part)), free_text(why)});
}

// An empty data file (nothing but blanks) gives no column order: error 5, named as empty.
[[noreturn]] void refuse_empty(const FreeReader& in) {
    stop_with_error(ErrorNumber::DataFileFault, {free_text("ERROR: cannot read order of data in input file (Qobs)!"),
                                                 free_text("ERROR: the data file \"", in.name(), "\" is empty")});
}

// A line of the column list that is neither a column name nor the closing line: the line and
// its first characters (a damaged file may hold a long line of any bytes).
std::string column_list_fault(const FreeReader& in, const std::string& line) {
    constexpr std::size_t SHOWN = 40;
    const std::string at = "ERROR: line " + std::to_string(in.line_number()) + " of \"" + in.name() + "\": ";
    const std::string what = " where a column name QOBS_n or the line #### that closes the column list belongs - check the file";
    if (holds_no_value(line)) return at + "a line without a value stands" + what;
    const std::string shown = line.size() > SHOWN ? line.substr(0, SHOWN) + "..." : line;
    return at + "\"" + shown + "\" stands" + what;
}

// A record of the period as read: its step and the lines it stands on (the column list may ask
// for more values than a line holds, or the file spreads its records over lines).
struct PeriodRecord {
    int step = 0;
    RecordSpan at;
};

// The records are read as the column list lays them out, whatever the lines hold.
RecordLayout column_layout(int columns) { return {"the column list lays them out", "column", columns}; }

// The lines on which the record just read stands (as far as it was read).
RecordSpan lines_of_record(const FreeReader& in) {
    return text_record_lines(in.first_item_line(), in.line_number());
}

// The file ended before the start record: a last record cut by the end of the file is named as
// such, with the start date not found; else the file holds no record of it.
[[noreturn]] void refuse_without_start(const FreeReader& in, const StartRecordSearch& search, int columns) {
    std::string why;
    if (in.items_read() > 0) {
        why = cut_before_start_text(in.name(), lines_of_record(in), in.items_read(), 5 + columns,
                                    column_layout(columns));
    } else {
        why = search.why_missing(in.name(), in.line_number());
    }
    refuse_in_part(ErrorNumber::DataStartMissing, why);
}

// The file ended inside the period after the record `last`: the record of the next step (`cut`,
// its fields as far as read) is cut short by the end of the file, or there is none. When a record
// from the start on carried a date after the end date (`passed`, step > 0), the reading passed the
// end date without a record of it (unless the cut record carries it); else the file ended before
// that date. A record that stands on more than one line is named with its lines and the layout of
// the column list.
[[noreturn]] void refuse_without_end(const FreeReader& in, const PeriodRecord& last, const PeriodRecord& passed,
                                     const RecordDate& cut, int columns) {
    const int items = 5 + columns;
    const std::string end = date_text(period_end_date());
    const bool cut_end_record = in.items_read() >= 5 && is_period_end(cut);
    std::string why;
    if (in.items_read() > 0 && (passed.step == 0 || cut_end_record)) {
        why = cut_by_end_text(in.name(), lines_of_record(in), next_step_record_words(last.step), in.items_read(),
                              items, column_layout(columns));
    } else if (passed.step > 0) {
        const bool spread = passed.at.spread();
        why = "ERROR: \"" + in.name() + "\" holds no record of the end date " + end +
              " among its records from the start on: the reading passed that date at " +
              step_record_words(passed.step, passed.at) + " and went on to the end of the file in line " +
              std::to_string(in.line_number()) + (spread ? layout_clause(column_layout(columns)) : "") + " - check the " +
              (spread ? "column list and the end date" : "end date");
    } else {
        why = ends_before_text(in.name(), {in.line_number(), 0}, last.step, last.at, column_layout(columns),
                               "the record of the end date " + end);
    }
    refuse_in_part(ErrorNumber::DataEndMissing, why);
}

// A value that is no number stops the program with one line that names the value, the record and
// the line, without an error number: the start and the end date may well be in the file. A record
// cut short by a slash is refused as the end of the file inside it, under the error of the part
// being read: no start date (6) before the start record, no end date (7) after it. `after` > 0:
// the record is that of the step after step `after` of the period; 0: a record before the start
// record.
void check_record(const FreeReader& in, ReadStatus st, int columns, int after = 0) {
    const std::string record = after > 0 ? next_step_record_words(after) : "";
    if (st == ReadStatus::BadItem) stop_after_lines({free_text(bad_value_text(in, record))});
    if (st == ReadStatus::Ok && in.items_read() < 5 + columns) {
        refuse_in_part(after > 0 ? ErrorNumber::DataEndMissing : ErrorNumber::DataStartMissing,
                       cut_by_slash_text(in.name(), lines_of_record(in), record, in.items_read(), 5 + columns,
                                         column_layout(columns)));
    }
}

// The record of step ND (at `at`; that of step ND - 1 at `before`) as the time axis takes it: a
// month or hour that indexes no table, or a step length from step ND - 1 that is not above 0, is
// refused with the record (both records) and their lines, before the time axis is built.
void check_step(const FreeReader& in, int ND, const RecordSpan& at, const RecordSpan& before, int columns) {
    const std::string fault =
        step_fault(ND, step_record_words(ND, at) + " of \"" + in.name() + "\"", ND > 1 ? step_record_words(ND - 1, before) : "");
    if (fault.empty()) return;
    const bool spread = at.spread() || (ND > 1 && before.spread());
    stop_after_lines({free_text("ERROR: ", fault, spread ? layout_clause(column_layout(columns)) : ""),
                      free_text("program terminated")});
}

}  // namespace

void read_observed_data() {
    write_blank_lines(3);
    free_line("%%%%%%%%%%%%%%% read data %%%%%%%%%%%%%%%");

    // Error 4 for a file that cannot be opened, whatever kept it from being opened: its line, then
    // what is wrong with the name, or with the file that is not missing.
    const std::string name = DATAFILE.str();
    const std::string not_found = free_text("ERROR: could not find file ", name);
    const NameFault fault = input_name_fault(name, Text50::length());
    if (fault != NameFault::None) {
        stop_with_error(ErrorNumber::DataFileNotOpened,
                        {"", not_found, free_text("ERROR: the file name of DATAFILE in \"", DEFAULTS_NAME, "\" ",
                                                  name_fault_text(fault, name, Text50::length()))});
    }
    FreeReader in;
    if (!in.open(input_path(name))) {
        const OpenFailure& why = in.open_failure();
        if (why.missing()) stop_with_error(ErrorNumber::DataFileNotOpened, {"", not_found});
        stop_with_error(ErrorNumber::DataFileNotOpened,
                        {"", not_found, free_text("ERROR: the data file \"", input_path(name), "\" ", why)});
    }

    // A line the reader does not take (blank lines without end, a line far too long, the lines of a
    // file that end in a carriage return alone) is refused
    // under the error of the part of the file being read: the column list (5), the search for the
    // start record (6), the records of the period (7).
    ErrorNumber part_error = ErrorNumber::DataFileFault;
    in.refuse_carriage_return_line_ends();
    in.set_line_refusal(
        [&part_error](const FreeReader& r, LineFault fault) { refuse_in_part(part_error, r.line_fault_text(fault)); });

    // Column list: one "QOBS_n" line per value column, closed by a "####" line.
    free_line("read order of data...");
    int check_data_q[MAXNB + 1] = {};
    int pos_qobs[MAXNB + 1] = {};
    int columns = 0;
    std::string line;
    if (!in.read_line(line)) refuse_empty(in);
    for (;;) {
        if (!in.read_line(line)) {
            if (in.ends_empty()) refuse_empty(in);
            stop_with_message("ERROR: the data file \"" + in.name() +
                              "\" ends before the line #### that closes its column list");
        }
        if (line.compare(0, 5, "QOBS_") == 0) {
            const int n = column_subbasin(line);
            if (n < 1 || n > MAXNB) {
                stop_with_error(ErrorNumber::DataFileFault, {free_text("ERROR: the column name \"", line, "\" in line ",
                                              std::to_string(in.line_number()), " of \"", in.name(),
                                              "\" needs a subbasin number from 1 to 16 in characters 6 to 9")});
            }
            if (columns == MAX_COLUMNS) {
                stop_with_error(ErrorNumber::DataFileFault, {free_text("ERROR: \"", in.name(), "\" lists more than 32 QOBS_ columns: the 33rd "
                                              "stands in line ", std::to_string(in.line_number()))});
            }
            ++columns;
            pos_qobs[n] = columns;
            check_data_q[n] = 1;
        } else if (line.compare(0, 4, "####") == 0) {
            break;
        } else {
            const std::string fault = column_list_fault(in, line);  // before a look further on
            if (in.ends_empty()) refuse_empty(in);
            stop_with_error(ErrorNumber::DataFileFault,
                            {free_text("ERROR: cannot read order of data in input file (Qobs)!"), free_text(fault)});
        }
    }

    bool missing = false;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) == 1 && check_data_q[NB] == 0) {
            free_line("ERROR: no QOBS data for subbasin ", static_cast<std::int32_t>(NB), "!");
            missing = true;
        }
    }
    if (missing) stop_with_error(ErrorNumber::DataFileFault, {free_text("program terminated"), "", ""});

    // Start record: the first record with the start date of the period.
    free_line("find start date...");
    part_error = ErrorNumber::DataStartMissing;
    RecordDate date;
    float input[MAX_COLUMNS] = {};
    StartRecordSearch search;
    for (;;) {
        const ReadStatus st = in.read_record(date.f, 5, input, columns);
        if (st == ReadStatus::EndOfInput) refuse_without_start(in, search, columns);
        check_record(in, st, columns);
        const StartRecordSearch::Verdict found = search.take(date);
        if (found == StartRecordSearch::Verdict::Start) break;
        if (found == StartRecordSearch::Verdict::Ended) {
            refuse_in_part(ErrorNumber::DataStartMissing, search.why_ended(in.name(), lines_of_record(in)));
        }
    }

    // One step per record up to and including the record with the end date.
    free_line("read data...");
    part_error = ErrorNumber::DataEndMissing;
    int ND = 1;
    PeriodRecord record, passed;  // the record of step ND; the first record after the end date
    const RecordDate end = period_end_date();
    for (;;) {
        const RecordSpan at = lines_of_record(in);
        NYEAR(ND) = date.f[0];
        NMONTH(ND) = date.f[1];
        NDAY(ND) = date.f[2];
        NHOUR(ND) = date.f[3];
        NMINUTE(ND) = date.f[4];
        check_step(in, ND, at, record.at, columns);
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            QOBS_T(NB, ND) = check_data_q[NB] == 1 ? input[pos_qobs[NB] - 1] : NO_OBSERVATION;
        }
        if (is_period_end(date)) {
            IDAY = ND;
            break;
        }
        record = {ND, at};
        if (passed.step == 0 && is_before(end, date)) passed = record;
        if (ND == MAXND) {
            stop_after_lines({"", free_text("ERROR: the simulation period holds more than 50000 time steps of ", name),
                              free_text("program terminated")});
        }
        const ReadStatus st = in.read_record(date.f, 5, input, columns);
        if (st == ReadStatus::EndOfInput) refuse_without_end(in, record, passed, date, columns);
        check_record(in, st, columns, ND);
        ++ND;
    }

    compute_calendar();
    in.close();
}

}  // namespace talven
