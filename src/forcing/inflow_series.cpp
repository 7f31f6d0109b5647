#include "forcing/inflow_series.hpp"

#include <cstdlib>

#include "control/console.hpp"
#include "control/file_names.hpp"
#include "control/format.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "forcing/series_dates.hpp"

namespace talven {

namespace {

[[noreturn]] void fail_and_stop(SeriesFailureHandler fail, SeriesFailure kind, const std::string& detail) {
    fail(kind, detail);
    std::abort();  // a handler always ends the program
}

// Where a record begins: the byte position and line number before it was read.
struct RecordStart {
    long position = 0;
    long line = 0;
};

// The lines on which the record just read stands (as far as it was read).
RecordSpan lines_of_record(const FreeReader& in) {
    return text_record_lines(in.first_item_line(), in.line_number());
}

// A record holds one value per subbasin after its date, whatever its lines hold.
RecordLayout subbasin_layout() { return {"the subbasins of the basin lay them out", "subbasin", NB_COUNT}; }

// One record (that of step `step` of the period, 0 before the start record); a bad or short record
// ends the program. A value that is not a number of its type is a record that cannot be read; a
// record cut short by the end of the file or a slash leaves the file without the start record, or
// without the record of the last step, as in the data file.
bool read_one(FreeReader& in, RecordDate& date, float* values, SeriesFailureHandler fail, RecordStart& start, int step) {
    start = {in.tell(), in.line_number()};
    const ReadStatus st = in.read_record(date.f, 5, values, NB_COUNT);
    if (st == ReadStatus::EndOfInput && in.items_read() == 0) return false;
    const std::string record = step > 0 ? step_record_words(step) : "";
    if (st == ReadStatus::BadItem) {
        // A value after the date fields of the start record is one of the record of step 1, as
        // every value of that record is named (a value above the largest inflow too).
        const bool start_record = step == 0 && in.items_read() >= 5 && is_period_start(date);
        fail_and_stop(fail, SeriesFailure::BadValue, bad_value_text(in, start_record ? step_record_words(1) : record));
    }
    const int items = 5 + NB_COUNT;
    if (in.items_read() < items) {
        const RecordSpan at = lines_of_record(in);
        fail_and_stop(fail, step > 0 ? SeriesFailure::EndMissing : SeriesFailure::StartMissing,
                      st != ReadStatus::EndOfInput
                          ? cut_by_slash_text(in.name(), at, record, in.items_read(), items, subbasin_layout())
                      : step > 0 ? cut_by_end_text(in.name(), at, record, in.items_read(), items, subbasin_layout())
                                 : cut_before_start_text(in.name(), at, in.items_read(), items, subbasin_layout()));
    }
    return true;
}

// Ends the program for value j of the record of step t that begins at `start`, which lies above
// LARGEST_INFLOW or below -LARGEST_INFLOW, in the words of every other bad value of a series file.
// A record may continue over several lines: it is read again up to that value to name the line
// that holds it.
[[noreturn]] void refuse_too_large(FreeReader& in, const RecordStart& start, int t, int j, float v,
                                   SeriesFailureHandler fail) {
    RecordDate date;
    float values[MAXNB] = {};
    RecordSpan at = lines_of_record(in);
    if (in.seek(start.position, start.line)) {
        in.read_record(date.f, 5, values, j);
        at = {in.line_number(), in.line_number(), 0};
    }
    // An input that cannot seek (a pipe) is not read again: the record is named by its lines.
    std::string what;
    fmt::put_shortest_float(what, v);
    const bool above = v > 0.0f;
    what += above ? " is above " : " is below ";
    fmt::put_shortest_float(what, above ? LARGEST_INFLOW : -LARGEST_INFLOW);
    what += above ? " m3/s, the largest" : " m3/s, the lowest";
    what += " inflow the routing and the statistics carry as finite values";
    fail_and_stop(fail, SeriesFailure::TooLarge, bad_value_text(in.name(), step_record_words(t), at, 5 + j, what));
}

}  // namespace

void open_inflow_file(FreeReader& in, const Text50& name) {
    const std::string file = name.str();
    in.refuse_carriage_return_line_ends();
    if (input_name_fault(file, Text50::length()) == NameFault::None && in.open(input_path(file))) return;
    // A folder, or a file the system refuses, is named as such.
    const OpenFailure& why = in.open_failure();
    const std::string missing = free_text("ERROR: could not find file ", name.padded());
    if (why.cause == OpenFailure::Cause::None || why.missing()) stop_after_lines({"", missing});
    stop_after_lines({"", missing, free_text("ERROR: \"", input_path(file), "\" ", why)});
}

void read_period_series(FreeReader& in, Array2<float>& table, bool negative_to_zero, SeriesFailureHandler fail) {
    if (IDAY < 1 || IDAY > MAXND || NB_COUNT < 1 || NB_COUNT > MAXNB) {
        stop_with_message("ERROR: inflow series read before the time axis and the subbasins are known");
    }
    table.fill(0.0f);
    // A line the reader does not take (blank lines without end, a line far too long) ends the
    // records as the end of the file would, in the file's words: no start date, or no end date
    // once the start record is read.
    bool in_period = false;
    in.set_line_refusal([&in_period, fail](const FreeReader& r, LineFault fault) {
        fail_and_stop(fail, in_period ? SeriesFailure::EndMissing : SeriesFailure::StartMissing,
                      r.line_fault_text(fault));
    });
    RecordDate date;
    float values[MAXNB] = {};
    RecordStart start;
    StartRecordSearch search;
    for (;;) {
        if (!read_one(in, date, values, fail, start, 0)) {
            fail_and_stop(fail, SeriesFailure::StartMissing, search.why_missing(in.name(), in.line_number()));
        }
        const StartRecordSearch::Verdict found = search.take(date);
        if (found == StartRecordSearch::Verdict::Start) break;
        if (found == StartRecordSearch::Verdict::Ended) {
            fail_and_stop(fail, SeriesFailure::StartMissing, search.why_ended(in.name(), lines_of_record(in)));
        }
    }
    in_period = true;
    free_line("read data...");
    for (int t = 1;; ++t) {
        const RecordSpan at = lines_of_record(in);  // the record of step t
        for (int j = 1; j <= NB_COUNT; ++j) {
            const float v = values[j - 1];
            // A value kept as read enters the routing unchanged, negative too: it is bound on both
            // sides; a negative value stored as 0 is no inflow, whatever its size.
            if (v > LARGEST_INFLOW || (!negative_to_zero && v < -LARGEST_INFLOW))
                refuse_too_large(in, start, t, j, v, fail);
            table(j, t) = negative_to_zero ? (v > 0.0f ? v : 0.0f) : v;
        }
        if (t == IDAY) break;
        if (!read_one(in, date, values, fail, start, t + 1)) {
            fail_and_stop(fail, SeriesFailure::EndMissing,
                          ends_before_text(in.name(), {in.line_number(), 0}, t, at, subbasin_layout(),
                                           step_record_words(t + 1)));
        }
        if (!is_step_date(date, t + 1)) {
            fail_and_stop(fail, SeriesFailure::WrongDate,
                          step_record_with_other_date(date, t + 1, in.name(), lines_of_record(in), subbasin_layout()));
        }
    }
    in.set_line_refusal(nullptr);
}

void read_series_header(FreeReader& in, std::initializer_list<FreeItem> items, SeriesFailureHandler fail) {
    const ReadStatus st = in.read(items);
    if (st == ReadStatus::Ok) return;
    if (st == ReadStatus::BadItem) fail_and_stop(fail, SeriesFailure::BadValue, bad_value_text(in, "the head line"));
    if (in.ends_empty()) stop_with_message("ERROR: \"" + in.name() + "\" is empty");
    stop_with_message("ERROR: \"" + in.name() + "\" ends within its header lines");
}

}  // namespace talven
