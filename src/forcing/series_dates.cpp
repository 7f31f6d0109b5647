#include "forcing/series_dates.hpp"

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven {

bool is_period_start(const RecordDate& d) {
    return d.f[0] == START_YEAR && d.f[1] == START_MONTH && d.f[2] == START_DAY && d.f[3] == START_HOUR &&
           d.f[4] == START_MINUTE;
}

bool is_period_end(const RecordDate& d) {
    return d.f[0] == END_YEAR && d.f[1] == END_MONTH && d.f[2] == END_DAY && d.f[3] == END_HOUR &&
           d.f[4] == END_MINUTE;
}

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
    fmt::put_i_min(s, d.f[0]);
    s += '-';
    fmt::put_im(s, d.f[1], 2, 2);
    s += '-';
    fmt::put_im(s, d.f[2], 2, 2);
    s += ' ';
    fmt::put_im(s, d.f[3], 2, 2);
    s += ':';
    fmt::put_im(s, d.f[4], 2, 2);
    return s;
}

bool is_before(const RecordDate& a, const RecordDate& b) {
    for (int i = 0; i < 5; ++i) {
        if (a.f[i] != b.f[i]) return a.f[i] < b.f[i];
    }
    return false;
}

std::string step_record_words(int ND) {
    return "the record of step " + std::to_string(ND) + " (" + date_text(step_date(ND)) + ")";
}

namespace {

std::string quoted(std::string_view file) { return "\"" + std::string(file) + "\""; }

// "7 of its 10 values", "12 of its 40 bytes".
std::string held_of(long held, long size, bool bytes) {
    return std::to_string(held) + " of its " + std::to_string(size) + (bytes ? " bytes" : " values");
}

}  // namespace

std::string cut_by_end_text(std::string_view file, SeriesPlace at, std::string_view record, long held, long size) {
    std::string s = "ERROR: " + quoted(file) + " ends ";
    if (at.record > 0) {
        s += "inside record " + std::to_string(at.record) + ", ";
        if (!record.empty()) s += std::string(record) + ", ";
    } else {
        s += "in line " + std::to_string(at.line) + " inside " +
             (record.empty() ? std::string("a record") : std::string(record)) + ", ";
    }
    return s + "after " + held_of(held, size, at.record > 0) + " - check the file";
}

std::string cut_by_slash_text(std::string_view file, long line, std::string_view record, long held, long size) {
    return "ERROR: a slash in line " + std::to_string(line) + " of " + quoted(file) + " cuts " +
           (record.empty() ? std::string("a record") : std::string(record)) + " short after " +
           held_of(held, size, false) + " - check the file";
}

std::string ends_before_text(std::string_view file, SeriesPlace at, std::string_view last, std::string_view wanted) {
    std::string s = "ERROR: " + quoted(file) + " ends ";
    if (at.record > 0) {
        s += "after record " + std::to_string(at.record) + ", " + std::string(last) + ",";
    } else {
        s += "in line " + std::to_string(at.line) + " after " + std::string(last) + ",";
    }
    return s + " before " + std::string(wanted) + " - check the file";
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool is_calendar_date(const RecordDate& d) {
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int month = d.f[1];
    if (month < 1 || month > 12) return false;
    const int days = DAYS[month - 1] + (month == 2 && is_leap_year(d.f[0]) ? 1 : 0);
    return d.f[2] >= 1 && d.f[2] <= days && d.f[3] >= 0 && d.f[3] <= 23 && d.f[4] >= 0 && d.f[4] <= 59;
}

std::string date_fields_text(const RecordDate& d) {
    std::string s;
    for (const std::int32_t v : d.f) {
        if (!s.empty()) s += ' ';
        fmt::put_i_min(s, v);
    }
    return s;
}

std::string no_calendar_date_text(const RecordDate& d) {
    return " carries the date fields " + date_fields_text(d) + ", which are no calendar date";
}

std::string step_record_without_calendar_date(const RecordDate& d, int step, std::string_view file, long line,
                                              long record) {
    std::string s = "ERROR: the record of step " + std::to_string(step);
    if (line > 0) {
        s += " (ending in line " + std::to_string(line) + ")";
    } else if (record > 0) {
        s += " (record " + std::to_string(record) + ")";
    }
    return s + " of \"" + std::string(file) + "\"" + no_calendar_date_text(d);
}

StartRecordSearch::Verdict StartRecordSearch::take(const RecordDate& d) {
    ++records_;
    if (is_period_start(d)) return Verdict::Start;
    if (!is_calendar_date(d)) {
        fault_ = Fault::NoCalendarDate;
    } else if (records_ > START_SEARCH_RECORDS) {
        fault_ = Fault::BeyondCapacity;
    }
    if (fault_ == Fault::None) return Verdict::Before;
    last_ = d;
    return Verdict::Ended;
}

std::string StartRecordSearch::why_ended(std::string_view file, long line) const {
    std::string record = "ERROR: record " + std::to_string(records_);
    if (line > 0) record += " (ending in line " + std::to_string(line) + ")";
    record += " of \"" + std::string(file) + "\"";
    switch (fault_) {
        case Fault::NoCalendarDate: return record + no_calendar_date_text(last_);
        case Fault::BeyondCapacity: {
            std::string s = "ERROR: \"" + std::string(file) + "\" holds no record of the start date " +
                            date_text(period_start_date()) + " within its first " + std::to_string(START_SEARCH_RECORDS) + " records";
            if (line > 0) s += " (read to line " + std::to_string(line) + ")";
            return s + ", more records before the start than the program reads - check the file";
        }
        case Fault::None: break;
    }
    return record;
}

std::string StartRecordSearch::why_missing(std::string_view file, long line) const {
    const std::string at = "ERROR: \"" + std::string(file) + "\" ends ";
    if (records_ == 0) return at + "after its head lines (line " + std::to_string(line) + "), before any record - check the file";
    return at + "in line " + std::to_string(line) + " without a record of the start date " + date_text(period_start_date()) +
           " - check the file";
}

int first_flat_index_without_zone() {
    if (ZONE_COUNT < 1 || ZONE_COUNT > MAXZONE - 1) return -1;
    for (int k = 1; k <= ZONE_COUNT; ++k) {
        const int nb = NB_NZ(k);
        if (nb < 1 || nb > NB_COUNT || nb > MAXNB) return k;
        const int iz = IZ_NZ(k);
        if (iz < 1 || iz > IZONE_B(nb) || iz > MAXIZ) return k;
    }
    return 0;
}

void stop_after_lines(std::initializer_list<std::string_view> lines, bool wait) {
    for (std::string_view line : lines) console_line(line);
    if (wait) wait_for_enter();
    stop_program(1);
}

}  // namespace talven
