// The dates of series records: their texts in messages, and the search for the start record
// that every series file shares (records before the start in any order and with any date, the
// search ended by the capacity of records before the start).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forcing/series_dates.hpp"
#include "forcing_support.hpp"

using namespace talven;
using namespace talven::test;

// Dates in messages: every field in two digits at least, a field beyond them written whole (a day
// that is no calendar day may be any number); a month outside 1 to 12 indexes no monthly table.
TEST(SeriesDates, DateTextsAndMonths) {
    const struct {
        RecordDate date;
        const char* text;
        const char* month_fault;
    } cases[] = {
        {date_of(2000, 10, 1, 0, 0), "2000-10-01 00:00", ""},
        {date_of(1980, 11, 31, 23, 59), "1980-11-31 23:59", ""},
        {date_of(2001, 1, 1000, 0, 0), "2001-01-1000 00:00", ""},
        {date_of(-5, 12, 1, -1, 60), "-5-12-01 -01:60", ""},
        {date_of(2001, 13, 1, 24, 0), "2001-13-01 24:00", "carries the month 13, outside the months 1 to 12 of the monthly tables"},
        {date_of(0, 0, 0, 0, 0), "0-00-00 00:00", "carries the month 0, outside the months 1 to 12 of the monthly tables"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date_text(c.date), c.text);
        EXPECT_EQ(month_fault_text(c.date.f[1]), c.month_fault) << c.text;
    }
}

// Dates compare field by field from the year down: a later field never outweighs an earlier one.
TEST(SeriesDates, EarlierDates) {
    const struct {
        RecordDate a, b;
        bool before;
    } cases[] = {
        {date_of(1999, 12, 31, 23, 59), date_of(2000, 1, 1, 0, 0), true},
        {date_of(2000, 1, 1, 0, 0), date_of(1999, 12, 31, 23, 59), false},
        {date_of(2000, 2, 1, 0, 0), date_of(2000, 1, 31, 0, 0), false},  // month before day
        {date_of(2000, 1, 1, 12, 0), date_of(2000, 1, 2, 0, 0), true},  // day before hour
        {date_of(2000, 1, 1, 0, 59), date_of(2000, 1, 1, 1, 0), true},   // hour before minute
        {date_of(2000, 1, 1, 0, 30), date_of(2000, 1, 1, 0, 30), false}, // the same date
    };
    for (const auto& c : cases) EXPECT_EQ(is_before(c.a, c.b), c.before) << date_text(c.a) << " " << date_text(c.b);
}

// Each case: the records of a file in order, the start record last; every record before it is
// taken and dropped, whatever its date.
TEST(SeriesDates, StartRecordSearch) {
    using Verdict = StartRecordSearch::Verdict;
    const RecordDate start = date_of(2000, 10, 1, 0, 0);
    const struct {
        const char* name;
        std::vector<RecordDate> records;
    } cases[] = {
        {"start-first", {start}},
        {"hours-in-order", {date_of(2000, 9, 30, 22, 0), date_of(2000, 9, 30, 23, 0), start}},
        {"over-the-year-and-a-leap-day",
         {date_of(1999, 12, 31, 0, 0), date_of(2000, 2, 29, 0, 0), date_of(2000, 3, 1, 0, 0), start}},
        // Summer time ends: the hour 02:00 comes twice.
        {"hour-repeated",
         {date_of(2000, 9, 30, 1, 0), date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 3, 0),
          start}},
        // 15-minute records: the repeated hour goes back to 01:00 after 01:45.
        {"quarter-hours-going-back",
         {date_of(2000, 9, 30, 1, 30), date_of(2000, 9, 30, 1, 45), date_of(2000, 9, 30, 1, 0),
          date_of(2000, 9, 30, 1, 15), date_of(2000, 9, 30, 1, 30), start}},
        {"one-date-many-times",
         {date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 2, 0),
          date_of(2000, 9, 30, 2, 0), start}},
        {"going-back-a-year", {date_of(2000, 1, 1, 0, 0), date_of(1999, 12, 31, 23, 0), start}},
        // Daily records at noon, and then the start record.
        {"dated-after-the-start", {date_of(2000, 9, 30, 12, 0), date_of(2000, 10, 1, 12, 0), start}},
        // Records that carry no calendar date are read and dropped as well.
        {"nul-bytes", {date_of(0, 0, 0, 0, 0), date_of(0, 0, 0, 0, 0), start}},
        {"far-outside-every-field", {date_of(2000, 9, 30, 0, 0), date_of(-2000000000, 123456789, 7, 99, -5), start}},
        {"month-13-and-no-leap-day", {date_of(2000, 13, 1, 0, 0), date_of(1999, 2, 29, 0, 0), start}},
        {"no-calendar-date-after-one-going-back",
         {date_of(2000, 9, 30, 23, 0), date_of(2000, 9, 30, 22, 0), date_of(2000, 9, 31, 0, 0), start}},
    };
    for (const auto& c : cases) {
        set_period(start, date_of(2000, 10, 2, 0, 0));
        StartRecordSearch search;
        for (std::size_t r = 0; r + 1 < c.records.size(); ++r)
            ASSERT_EQ(search.take(c.records[r]), Verdict::Before) << c.name << " record " << r + 1;
        EXPECT_EQ(search.take(c.records.back()), Verdict::Start) << c.name;
    }
}

namespace {

// The date ten minutes after d.
RecordDate ten_minutes_on(RecordDate d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if ((d.f[4] += 10) < 60) return d;
    d.f[4] = 0;
    if (++d.f[3] < 24) return d;
    d.f[3] = 0;
    if (++d.f[2] <= days[d.f[1] - 1] + (d.f[1] == 2 && is_leap_year(d.f[0]) ? 1 : 0)) return d;
    d.f[2] = 1;
    if (++d.f[1] <= 12) return d;
    d.f[1] = 1;
    ++d.f[0];
    return d;
}

}  // namespace

// A century of 10-minute records before the start (36 525 days x 144 records) is taken; the
// search takes at most START_SEARCH_RECORDS records before the start record, however they go.
TEST(SeriesDates, StartRecordSearchCapacity) {
    using Verdict = StartRecordSearch::Verdict;
    const RecordDate start = date_of(2000, 10, 1, 0, 0);
    set_period(start, date_of(2000, 10, 2, 0, 0));

    StartRecordSearch century;
    long before = 0;
    RecordDate d = date_of(1900, 10, 1, 0, 0);
    Verdict v = Verdict::Before;
    while ((v = century.take(d)) == Verdict::Before) {
        ++before;
        d = ten_minutes_on(d);
    }
    EXPECT_EQ(v, Verdict::Start);
    EXPECT_EQ(before, 5'259'600);

    // Two dates going round, calendar dates or not (records of NUL bytes, a month 13): the start
    // record may follow the last record within the capacity; any other record after it ends the
    // search, whatever its date.
    const struct {
        const char* name;
        RecordDate round[2];
    } rounds[] = {
        {"calendar dates", {date_of(1999, 1, 1, 0, 0), date_of(1998, 1, 1, 0, 0)}},
        {"no calendar dates", {date_of(0, 0, 0, 0, 0), date_of(2000, 13, 1, 0, 0)}},
    };
    for (const auto& c : rounds) {
        for (const bool start_comes : {true, false}) {
            StartRecordSearch search;
            for (long r = 0; r < START_SEARCH_RECORDS; ++r) {
                if (search.take(c.round[r % 2]) != Verdict::Before) {
                    ADD_FAILURE() << c.name << ": record " << r + 1 << " ended the search";
                    break;
                }
            }
            if (start_comes) {
                EXPECT_EQ(search.take(start), Verdict::Start) << c.name;
                continue;
            }
            ASSERT_EQ(search.take(c.round[0]), Verdict::Ended) << c.name;
            EXPECT_EQ(search.why_ended("input/q.txt", {6000003, 6000004, 0}),
                      "ERROR: \"input/q.txt\" holds no record of the start date 2000-10-01 00:00 within its first "
                      "6000000 records (read to line 6000004), more records before the start than the program reads - "
                      "check the file")
                << c.name;
            EXPECT_EQ(search.why_ended("input/q.bin", {0, 0, 6000001}),
                      "ERROR: \"input/q.bin\" holds no record of the start date 2000-10-01 00:00 within its first "
                      "6000000 records, more records before the start than the program reads - check the file")
                << c.name;
        }
    }
}

// The one wording of a record in every fault of a series file: its step and date, where it stands
// (the line of a text file; its lines when it spreads over more than one, with the layout its
// values were read by; the record of a binary file), each fault in one shape for the three.
TEST(SeriesDates, RecordWordings) {
    set_period(date_of(2000, 10, 1, 0, 0), date_of(2000, 10, 1, 5, 0));
    set_time_axis(dates_every(date_of(2000, 10, 1, 0, 0), 6, 60));
    const RecordLayout zones{"the zones of the basin lay them out", "zone", 5};
    const RecordLayout one_column{"the column list lays them out", "column", 1};
    const std::string zones_clause =
        "; its records were read as the zones of the basin lay them out, 10 values per record (the 5 date fields and 5 "
        "zones)";
    const std::string column_clause =
        "; its records were read as the column list lays them out, 6 values per record (the 5 date fields and 1 "
        "column)";
    const RecordDate other = date_of(2000, 10, 1, 9, 0);
    const RecordSpan one_line{12, 12, 0}, two_lines{12, 13, 0}, binary{0, 0, 7};
    const std::string step3 = step_record_words(3);
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        // Its date is another than its step's.
        {"other-date-one-line", step_record_with_other_date(other, 3, "input/p.txt", one_line, zones),
         "ERROR: the record of step 3 (2000-10-01 02:00) in line 12 of \"input/p.txt\" carries the date 2000-10-01 09:00"},
        {"other-date-two-lines", step_record_with_other_date(other, 3, "input/p.txt", two_lines, zones),
         "ERROR: the record of step 3 (2000-10-01 02:00) in lines 12 to 13 of \"input/p.txt\" carries the date 2000-10-01"
         " 09:00" + zones_clause},
        {"other-date-binary", step_record_with_other_date(other, 3, "input/p.bin", binary, zones),
         "ERROR: the record of step 3 (2000-10-01 02:00), record 7 of \"input/p.bin\", carries the date 2000-10-01 09:00"},
        // Its month indexes no monthly table: the same shape, with the step's date (or, before the
        // time axis, the step it follows).
        {"month-two-lines",
         record_date_fault(next_step_record_words(2), "input/q.txt", two_lines, month_fault_text(13), one_column),
         "ERROR: the record of step 3 (the step after 2000-10-01 01:00) in lines 12 to 13 of \"input/q.txt\" carries the"
         " month 13, outside the months 1 to 12 of the monthly tables" + column_clause},
        {"month-binary", record_date_fault(step3, "input/p.bin", binary, month_fault_text(0), zones),
         "ERROR: the record of step 3 (2000-10-01 02:00), record 7 of \"input/p.bin\", carries the month 0, outside the"
         " months 1 to 12 of the monthly tables"},
        // The file ends inside it.
        {"cut-one-line", cut_by_end_text("input/p.txt", one_line, step3, 7, 10, zones),
         "ERROR: \"input/p.txt\" ends inside the record of step 3 (2000-10-01 02:00) in line 12, after 7 of its 10 values"
         " - check the file"},
        {"cut-two-lines", cut_by_end_text("input/p.txt", two_lines, step3, 7, 10, zones),
         "ERROR: \"input/p.txt\" ends inside the record of step 3 (2000-10-01 02:00) in lines 12 to 13, after 7 of its 10"
         " values" + zones_clause + " - check the file"},
        {"cut-binary", cut_by_end_text("input/p.bin", binary, step3, 12, 40, zones),
         "ERROR: \"input/p.bin\" ends inside the record of step 3 (2000-10-01 02:00), record 7, after 12 of its 40 bytes"
         " - check the file"},
        {"cut-before-start-one-line", cut_before_start_text("input/q.txt", {12513, 12513, 0}, 5, 6, one_column),
         "ERROR: \"input/q.txt\" ends inside a record in line 12513, after 5 of its 6 values, without a record of the"
         " start date 2000-10-01 00:00 - check the file"},
        {"cut-before-start-two-lines", cut_before_start_text("input/q.txt", {12512, 12513, 0}, 5, 6, one_column),
         "ERROR: \"input/q.txt\" ends inside a record in lines 12512 to 12513, after 5 of its 6 values, without a record"
         " of the start date 2000-10-01 00:00" + column_clause + " - check the file"},
        {"cut-before-start-binary", cut_before_start_text("input/p.bin", {0, 0, 50}, 30, 40, zones),
         "ERROR: \"input/p.bin\" ends inside record 50, after 30 of its 40 bytes, without a record of the start date"
         " 2000-10-01 00:00 - check the file"},
        // A slash cuts it short (a binary file knows no slash).
        {"slash-one-line", cut_by_slash_text("input/p.txt", one_line, step3, 6, 10, zones),
         "ERROR: a slash in line 12 of \"input/p.txt\" cuts the record of step 3 (2000-10-01 02:00) in line 12 short after"
         " 6 of its 10 values - check the file"},
        {"slash-two-lines", cut_by_slash_text("input/p.txt", two_lines, step3, 6, 10, zones),
         "ERROR: a slash in line 13 of \"input/p.txt\" cuts the record of step 3 (2000-10-01 02:00) in lines 12 to 13"
         " short after 6 of its 10 values" + zones_clause + " - check the file"},
        {"slash-before-start", cut_by_slash_text("input/p.txt", two_lines, "", 6, 10, zones),
         "ERROR: a slash in line 13 of \"input/p.txt\" cuts a record in lines 12 to 13 short after 6 of its 10 values" +
             zones_clause + " - check the file"},
        // The file ends after it, before the record it must hold next.
        {"ends-after-one-line", ends_before_text("input/q.txt", {30, 0}, 2, {29, 29, 0}, one_column, step3),
         "ERROR: \"input/q.txt\" ends in line 30 after the record of step 2 (2000-10-01 01:00) in line 29, before the"
         " record of step 3 (2000-10-01 02:00) - check the file"},
        {"ends-after-two-lines",
         ends_before_text("input/q.txt", {30, 0}, 2, {28, 29, 0}, one_column, "the record of the end date 2000-10-01 05:00"),
         "ERROR: \"input/q.txt\" ends in line 30 after the record of step 2 (2000-10-01 01:00) in lines 28 to 29, before"
         " the record of the end date 2000-10-01 05:00" + column_clause + " - check the file"},
        {"ends-after-binary-record", ends_before_text("input/p.bin", {0, 29}, 5, {0, 0, 29}, zones, step_record_words(6)),
         "ERROR: \"input/p.bin\" ends after the record of step 5 (2000-10-01 04:00), record 29, before the record of step"
         " 6 (2000-10-01 05:00) - check the file"},
        {"next-step", next_step_record_words(4), "the record of step 5 (the step after 2000-10-01 03:00)"},
        {"first-step", next_step_record_words(0), "the record of step 1 (the start of the period)"},
        {"after-a-record", record_after_words(4, date_of(2001, 2, 28, 23, 0)),
         "the record of step 4 (the step after 2001-02-28 23:00)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;

    StartRecordSearch search;
    search.take(date_of(2000, 9, 30, 0, 0));
    EXPECT_EQ(search.why_missing("input/p.txt", SeriesPlace{412, 0}),
              "ERROR: \"input/p.txt\" ends in line 412 without a record of the start date 2000-10-01 00:00 - check the"
              " file");
    EXPECT_EQ(search.why_missing("input/p.bin", SeriesPlace{0, 29}),
              "ERROR: \"input/p.bin\" ends after record 29 without a record of the start date 2000-10-01 00:00 - check"
              " the file");
}
