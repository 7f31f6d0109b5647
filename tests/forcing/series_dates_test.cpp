// The dates of series records: what a calendar date is, and the search for the start record
// that every series file shares (records in order, a repeated date taken, the search ended by a
// record that no series before its start record can hold).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forcing/series_dates.hpp"
#include "forcing_support.hpp"

using namespace talven;
using namespace talven::test;

TEST(SeriesDates, CalendarDates) {
    const struct {
        RecordDate date;
        bool calendar;
    } cases[] = {
        {date_of(2000, 10, 1, 0, 0), true},
        {date_of(2001, 12, 31, 23, 59), true},
        {date_of(2000, 2, 29, 12, 0), true},   // divisible by 400: a leap year
        {date_of(2004, 2, 29, 0, 0), true},
        {date_of(1900, 2, 29, 0, 0), false},  // divisible by 100 only: a common year
        {date_of(2001, 2, 29, 0, 0), false},
        {date_of(2001, 4, 31, 0, 0), false},
        {date_of(2001, 4, 30, 0, 0), true},
        {date_of(2001, 1, 0, 0, 0), false},
        {date_of(2001, 0, 1, 0, 0), false},
        {date_of(2001, 13, 1, 0, 0), false},
        {date_of(2001, 1, 1, 24, 0), false},
        {date_of(2001, 1, 1, -1, 0), false},
        {date_of(2001, 1, 1, 0, 60), false},
        {date_of(2001, 1, 1, 0, -1), false},
        {date_of(0, 0, 0, 0, 0), false},  // a record of NUL bytes
    };
    for (const auto& c : cases) EXPECT_EQ(is_calendar_date(c.date), c.calendar) << date_text(c.date);
}

// Each case: the records of a file in order; the search stops at the last one, with the start
// record or with the line that says why no start record can follow.
TEST(SeriesDates, StartRecordSearch) {
    using Verdict = StartRecordSearch::Verdict;
    const RecordDate start = date_of(2000, 10, 1, 0, 0);
    const struct {
        const char* name;
        std::vector<RecordDate> records;
        Verdict last;
        std::string why;  // for Ended, as a binary file names the record
    } cases[] = {
        {"start-first", {start}, Verdict::Start, ""},
        {"hours-in-order", {date_of(2000, 9, 30, 22, 0), date_of(2000, 9, 30, 23, 0), start}, Verdict::Start, ""},
        {"over-the-year-and-a-leap-day",
         {date_of(1999, 12, 31, 0, 0), date_of(2000, 2, 29, 0, 0), date_of(2000, 3, 1, 0, 0), start},
         Verdict::Start,
         ""},
        // Summer time ends: the hour 02:00 comes twice.
        {"hour-repeated",
         {date_of(2000, 9, 30, 1, 0), date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 3, 0),
          start},
         Verdict::Start,
         ""},
        // A pipe that repeats one date would never end: the third record of a date ends the search.
        {"date-three-times",
         {date_of(2000, 9, 30, 1, 0), date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 2, 0)},
         Verdict::Ended,
         "ERROR: record 4 carries the date 2000-09-30 02:00 of the two records before it"},
        {"two-hours-repeated-apart",
         {date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 2, 0), date_of(2000, 9, 30, 3, 0), date_of(2000, 9, 30, 3, 0),
          start},
         Verdict::Start,
         ""},
        {"nul-bytes", {date_of(0, 0, 0, 0, 0)}, Verdict::Ended,
         "ERROR: record 1 carries the date fields 0 0 0 0 0, which are no calendar date"},
        {"far-outside-every-field", {date_of(2000, 9, 30, 0, 0), date_of(-2000000000, 123456789, 7, 99, -5)},
         Verdict::Ended, "ERROR: record 2 carries the date fields -2000000000 123456789 7 99 -5, which are no calendar date"},
        {"no-leap-day", {date_of(1999, 2, 28, 0, 0), date_of(1999, 2, 29, 0, 0)}, Verdict::Ended,
         "ERROR: record 2 carries the date fields 1999 2 29 0 0, which are no calendar date"},
        {"goes-back",
         {date_of(2000, 9, 30, 22, 0), date_of(2000, 9, 30, 23, 0), date_of(2000, 9, 30, 21, 30)},
         Verdict::Ended,
         "ERROR: record 3 carries the date 2000-09-30 21:30, before the date 2000-09-30 23:00 of the record before it"},
        {"goes-back-a-year", {date_of(2000, 1, 1, 0, 0), date_of(1999, 12, 31, 23, 0)}, Verdict::Ended,
         "ERROR: record 2 carries the date 1999-12-31 23:00, before the date 2000-01-01 00:00 of the record before it"},
        // Daily records at noon: the start at midnight lies between two of them.
        {"after-the-start", {date_of(2000, 9, 30, 12, 0), date_of(2000, 10, 1, 12, 0)}, Verdict::Ended,
         "ERROR: record 2 carries the date 2000-10-01 12:00, after the start date 2000-10-01 00:00 that no record "
         "before it carries"},
    };
    for (const auto& c : cases) {
        set_period(start, date_of(2000, 10, 2, 0, 0));
        StartRecordSearch search;
        for (std::size_t r = 0; r + 1 < c.records.size(); ++r)
            ASSERT_EQ(search.take(c.records[r]), Verdict::Before) << c.name << " record " << r + 1;
        ASSERT_EQ(search.take(c.records.back()), c.last) << c.name;
        if (c.last == Verdict::Ended) {
            EXPECT_EQ(search.why_ended(), c.why) << c.name;
        }
    }

    // A text file names the line in which the record ends.
    set_period(start, date_of(2000, 10, 2, 0, 0));
    StartRecordSearch text;
    ASSERT_EQ(text.take(date_of(2000, 9, 30, 0, 0)), Verdict::Before);
    ASSERT_EQ(text.take(date_of(2000, 9, 29, 0, 0)), Verdict::Ended);
    EXPECT_EQ(text.why_ended(7),
              "ERROR: record 2 (ending in line 7) carries the date 2000-09-29 00:00, before the date 2000-09-30 00:00 "
              "of the record before it");
}
