/*
 * Lines up series-file records with the simulation period by exact comparison of their five date
 * fields. It also builds the one shared wording of error messages about such records. Most message
 * builders compose from placed_record_words, which joins a record's name (from step_record_words
 * and the like) to where it stands (span_words). A layout clause is added when a text record spans
 * several lines. StartRecordSearch counts records through take until the start date appears or the
 * capacity is passed; why_ended or why_missing then words the failure.
 */
#include "forcing/series_dates.hpp"

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven {

// Fields are compared as read, with no calendar normalisation, so 24:00 of one day never matches
// 00:00 of the next.
bool is_period_start(const RecordDate& d) {
    return d.f[0] == START_YEAR && d.f[1] == START_MONTH && d.f[2] == START_DAY && d.f[3] == START_HOUR &&
           d.f[4] == START_MINUTE;
}

bool is_period_end(const RecordDate& d) {
    return d.f[0] == END_YEAR && d.f[1] == END_MONTH && d.f[2] == END_DAY && d.f[3] == END_HOUR &&
           d.f[4] == END_MINUTE;
}

// ND indexes the time axis unchecked, so it must be a step the axis holds.
bool is_step_date(const RecordDate& d, int ND) {
    return d.f[0] == NYEAR(ND) && d.f[1] == NMONTH(ND) && d.f[2] == NDAY(ND) && d.f[3] == NHOUR(ND) &&
           d.f[4] == NMINUTE(ND);
}

RecordDate step_date(int ND) {
    RecordDate d;
    d.f[0] = NYEAR(ND);
    d.f[1] = NMONTH(ND);
    d.f[2] = NDAY(ND);
    d.f[3] = NHOUR(ND);
    d.f[4] = NMINUTE(ND);
    return d;
}

RecordDate period_start_date() { return {{START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE}}; }

RecordDate period_end_date() { return {{END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE}}; }

std::string date_text(const RecordDate& d) {
    std::string s;
    fmt::put_date(s, d.f[0], d.f[1], d.f[2], d.f[3], d.f[4]);
    return s;
}

// The first differing field decides: 2000 10 01 vs 2000 09 30 stops at the month, 10 > 9, so
// false. Equal dates give false, so the order is strict, and month 13 simply sorts after 12.
bool is_before(const RecordDate& a, const RecordDate& b) {
    for (int i = 0; i < 5; ++i) {
        if (a.f[i] != b.f[i]) return a.f[i] < b.f[i];
    }
    return false;
}

namespace {

// "the record of step 6 (2000-10-01 05:00)", "the record of step 6 (the step after ...)".
std::string record_of_step(int ND, std::string_view when) {
    return "the record of step " + std::to_string(ND) + " (" + std::string(when) + ")";
}

std::string quoted(std::string_view file) { return "\"" + std::string(file) + "\""; }

// " in line 9", " in lines 9 to 10" for a text record, ", record 8" for a binary one; nothing for a
// record whose place is not known.
std::string span_words(const RecordSpan& at) {
    // A binary record number is checked first and wins over any line numbers.
    if (at.record > 0) return ", record " + std::to_string(at.record);
    // A place that is not known adds nothing.
    if (at.last_line <= 0) return "";
    if (at.spread()) return " in lines " + std::to_string(at.first_line) + " to " + std::to_string(at.last_line);
    return " in line " + std::to_string(at.last_line);
}

// The layout clause for a record at `at`: empty unless it stands on more than one line.
std::string layout_if_spread(const RecordSpan& at, const RecordLayout& layout) {
    return at.spread() ? layout_clause(layout) : std::string();
}

// "7 of its 10 values", "12 of its 40 bytes".
std::string held_of(long held, long size, bool bytes) {
    return std::to_string(held) + " of its " + std::to_string(size) + (bytes ? " bytes" : " values");
}

// The one sentence of a record cut short by the end of its file, `tail` added after what it holds.
std::string cut_by_end(std::string_view file, const RecordSpan& at, std::string_view record, long held, long size,
                       std::string_view tail, const RecordLayout& layout) {
    return "ERROR: " + quoted(file) + " ends inside " + placed_record_words(record, at) + ", after " +
           held_of(held, size, at.record > 0) + std::string(tail) + layout_if_spread(at, layout) + " - check the file";
}

// " without a record of the start date 2000-10-01 00:00".
std::string without_start_words() { return " without a record of the start date " + date_text(period_start_date()); }

}  // namespace

std::string step_record_words(int ND) { return record_of_step(ND, date_text(step_date(ND))); }

std::string next_step_record_words(int ND) {
    // The date of step ND + 1 is not known yet, so the record is named by the date of step ND: ND
    // 5 gives "the record of step 6 (the step after ...)".
    if (ND < 1) return record_of_step(1, "the start of the period");
    return record_of_step(ND + 1, "the step after " + date_text(step_date(ND)));
}

std::string record_after_words(int step, const RecordDate& before) {
    return record_of_step(step, "the step after " + date_text(before));
}

std::string placed_record_words(std::string_view record, const RecordSpan& at) {
    if (!record.empty()) return std::string(record) + span_words(at);
    if (at.record > 0) return "record " + std::to_string(at.record);
    return "a record" + span_words(at);
}

std::string step_record_words(int ND, const RecordSpan& at) { return placed_record_words(step_record_words(ND), at); }

std::string layout_clause(const RecordLayout& layout) {
    // count 2 gives "7 values per record (the 5 date fields and 2 columns)". The unit takes an "s"
    // unless count is 1.
    return "; its records were read as " + std::string(layout.how) + ", " + std::to_string(5 + layout.count) +
           " values per record (the 5 date fields and " + std::to_string(layout.count) + " " + std::string(layout.unit) +
           (layout.count == 1 ? ")" : "s)");
}

std::string step_record_with_other_date(const RecordDate& d, int ND, std::string_view file, const RecordSpan& at,
                                        const RecordLayout& layout) {
    return record_date_fault(step_record_words(ND), file, at, "carries the date " + date_text(d), layout);
}

std::string record_date_fault(std::string_view record, std::string_view file, const RecordSpan& at,
                              std::string_view what, const RecordLayout& layout) {
    // The comma closes the ", record 8" clause of a binary record before the verb follows.
    return "ERROR: " + placed_record_words(record, at) + " of " + quoted(file) + (at.record > 0 ? "," : "") + " " +
           std::string(what) + layout_if_spread(at, layout);
}

std::string bad_value_text(std::string_view file, std::string_view record, const RecordSpan& at, int value,
                           std::string_view what) {
    return "ERROR: value " + std::to_string(value) + " of " + placed_record_words(record, at) + " of " + quoted(file) +
           ": " + std::string(what);
}

std::string bad_value_text(const FreeReader& in, std::string_view record) {
    // The bad item is the next one after those already read: after 5 items it is value 6. The span
    // is the current line alone, with record 0, so it reads as a text record.
    return bad_value_text(in.name(), record, {in.line_number(), in.line_number(), 0}, in.items_read() + 1,
                          in.item_error());
}

std::string cut_by_end_text(std::string_view file, const RecordSpan& at, std::string_view record, long held,
                            long size, const RecordLayout& layout) {
    return cut_by_end(file, at, record, held, size, "", layout);
}

std::string cut_before_start_text(std::string_view file, const RecordSpan& at, long held, long size,
                                  const RecordLayout& layout) {
    // With no record name the words read "a record ...", followed by the missing start date.
    return cut_by_end(file, at, "", held, size, "," + without_start_words(), layout);
}

std::string cut_by_slash_text(std::string_view file, const RecordSpan& at, std::string_view record, long held,
                              long size, const RecordLayout& layout) {
    // A slash exists only in text files, so held counts values, never bytes.
    return "ERROR: a slash in line " + std::to_string(at.last_line) + " of " + quoted(file) + " cuts " +
           placed_record_words(record.empty() ? std::string_view("a record") : record, at) + " short after " +
           held_of(held, size, false) + layout_if_spread(at, layout) + " - check the file";
}

std::string ends_before_text(std::string_view file, SeriesPlace end, int last, const RecordSpan& at,
                             const RecordLayout& layout, std::string_view wanted) {
    // A binary file's end is given by the record span alone, with no line.
    const std::string where = end.record > 0 ? "" : "in line " + std::to_string(end.line) + " ";
    return "ERROR: " + quoted(file) + " ends " + where + "after " + step_record_words(last, at) + ", before " +
           std::string(wanted) + layout_if_spread(at, layout) + " - check the file";
}

// 2000 is a leap year (divisible by 400), 1900 is not (divisible by 100), 1996 is.
bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::string date_fields_text(const RecordDate& d) {
    std::string s;
    for (const std::int32_t v : d.f) {
        if (!s.empty()) s += ' ';
        fmt::put_i_min(s, v);
    }
    return s;
}

std::string month_fault_text(int month) {
    // An empty result means the month is accepted.
    if (month >= 1 && month <= 12) return {};
    return "carries the month " + std::to_string(month) + ", outside the months 1 to 12 of the monthly tables";
}

// The count rises before the test. The start record is accepted even beyond the capacity, and
// record START_SEARCH_RECORDS + 1 is the first that can give Ended.
StartRecordSearch::Verdict StartRecordSearch::take(const RecordDate& d) {
    ++records_;
    if (is_period_start(d)) return Verdict::Start;
    return records_ > START_SEARCH_RECORDS ? Verdict::Ended : Verdict::Before;
}

std::string StartRecordSearch::why_ended(std::string_view file, const RecordSpan& at) const {
    // Only a text record has a line to name.
    const long line = at.record > 0 ? 0 : at.last_line;
    std::string s = "ERROR: " + quoted(file) + " holds no record of the start date " + date_text(period_start_date()) +
                    " within its first " + std::to_string(START_SEARCH_RECORDS) + " records";
    if (line > 0) s += " (read to line " + std::to_string(line) + ")";
    return s + ", more records before the start than the program reads - check the file";
}

std::string StartRecordSearch::why_missing(std::string_view file, long line) const {
    const std::string at = "ERROR: " + quoted(file) + " ends ";
    // With no record taken, the file ended within its head lines. Otherwise the line overload
    // delegates with record 0, so the message names the line.
    if (records_ == 0) return at + "after its head lines (line " + std::to_string(line) + "), before any record - check the file";
    return why_missing(file, SeriesPlace{line, 0});
}

std::string StartRecordSearch::why_missing(std::string_view file, SeriesPlace end) const {
    const std::string where =
        end.record > 0 ? "after record " + std::to_string(end.record) : "in line " + std::to_string(end.line);
    return "ERROR: " + quoted(file) + " ends " + where + without_start_words() + " - check the file";
}

int first_flat_index_without_zone() {
    // The count is checked first, so NB_NZ and IZ_NZ are only indexed within their bounds.
    if (ZONE_COUNT < 1 || ZONE_COUNT > MAX_ZONE_COUNT) return -1;
    for (int k = 1; k <= ZONE_COUNT; ++k) {
        const int nb = NB_NZ(k);
        // nb is checked against NB_COUNT and MAXNB before IZONE_B(nb) is read on the next lines.
        if (nb < 1 || nb > NB_COUNT || nb > MAXNB) return k;
        const int iz = IZ_NZ(k);
        if (iz < 1 || iz > IZONE_B(nb) || iz > MAXIZ) return k;
    }
    return 0;
}

std::string flat_zone_fault_text(int k) {
    // -1 is the zone-count case; any positive k is a flat index.
    if (k < 0)
        return "the number of zones " + std::to_string(ZONE_COUNT) + " lies outside 1.." +
               std::to_string(MAX_ZONE_COUNT);
    return "value " + std::to_string(k) + " of a record belongs to no zone of the basin";
}

void stop_after_lines(std::initializer_list<std::string_view> lines, bool wait) {
    // Every line is printed before the optional wait, and only then does the program stop with
    // status 1.
    for (std::string_view line : lines) console_line(line);
    if (wait) wait_for_enter();
    stop_program(1);
}

}  // namespace talven
