// Time axis: step lengths and shifted day numbers from the dates of the steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/model_data.hpp"
#include "forcing/time_axis.hpp"
#include "control/format.hpp"
#include "forcing_support.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// The shortest text of a 32-bit real, as the messages write a step length.
std::string shortest(float v) {
    std::string s;
    fmt::put_shortest_float(s, v);
    return s;
}

}  // namespace

TEST(TimeAxis, StepLengthsAndDayNumbers) {
    // One sixtieth of an hour in single precision, as the step length uses it.
    const float minute = 0.016666668f;
    struct Case {
        const char* name;
        std::vector<RecordDate> dates;
        std::vector<float> rdt;
        std::vector<int> jday;
    };
    const Case cases[] = {
        // 31 December of the leap year 2000 is day 366 - 356 = 10, 1 January day 11; the last
        // hourly step keeps the day number of the step before it.
        {"hourly-year-change",
         {date_of(2000, 12, 31, 22, 0), date_of(2000, 12, 31, 23, 0), date_of(2001, 1, 1, 0, 0), date_of(2001, 1, 1, 1, 0)},
         {1.0f, 1.0f, 1.0f, 1.0f},
         {10, 10, 11, 11}},
        // Daily steps in the common year 2001: 21 December is day 365, 22 December day 1; the last
        // step adds its one day without wrapping.
        {"daily-common-year",
         {date_of(2001, 12, 20, 0, 0), date_of(2001, 12, 21, 0, 0), date_of(2001, 12, 22, 0, 0), date_of(2001, 12, 23, 0, 0)},
         {24.0f, 24.0f, 24.0f, 24.0f},
         {364, 365, 1, 2}},
        // In the leap year 2000, 21 December is day 366 and 22 December day 1.
        {"daily-leap-year",
         {date_of(2000, 12, 21, 0, 0), date_of(2000, 12, 22, 0, 0), date_of(2000, 12, 23, 0, 0)},
         {24.0f, 24.0f, 24.0f},
         {366, 1, 2}},
        // A period that ends one daily step after 21 December: the last day number is not wrapped.
        {"last-step-not-wrapped", {date_of(2001, 12, 20, 0, 0), date_of(2001, 12, 21, 0, 0)}, {24.0f, 24.0f}, {364, 365}},
        {"last-step-past-year-end", {date_of(2001, 12, 21, 0, 0), date_of(2001, 12, 22, 0, 0)}, {24.0f, 24.0f}, {365, 366}},
        // 30-minute steps: 30 sixtieths, then one hour less 30 sixtieths.
        {"half-hours",
         {date_of(2001, 3, 1, 0, 0), date_of(2001, 3, 1, 0, 30), date_of(2001, 3, 1, 1, 0)},
         {30.0f * minute, 1.0f + (-30.0f * minute), 1.0f + (-30.0f * minute)},
         {70, 70, 70}},
        // 28 February to 1 March is two days in a leap year and one otherwise; irregular steps.
        {"leap-february",
         {date_of(2000, 2, 28, 12, 0), date_of(2000, 3, 1, 12, 0), date_of(2000, 3, 2, 6, 15)},
         {48.0f, (24.0f + -6.0f) + 15.0f * minute, (24.0f + -6.0f) + 15.0f * minute},
         {69, 71, 71}},
        {"common-february", {date_of(2001, 2, 28, 12, 0), date_of(2001, 3, 1, 12, 0)}, {24.0f, 24.0f}, {69, 70}},
        // A period of one step lasts a day and takes the shifted day of its date: 1 June 2001 is
        // day 152, shifted 162; 25 December 2000 is day 360 of the leap year, shifted 370 - 366 = 4.
        {"single-step", {date_of(2001, 6, 1, 10, 0)}, {24.0f}, {162}},
        {"single-step-after-the-shift", {date_of(2000, 12, 25, 6, 30)}, {24.0f}, {4}},
        // A decrease of the year counts as a change to the following year: 31 December 2001 (day
        // 365) to 1 January 2000 is day 1 + 365, one day less 12 hours; 2000 to 2001 adds the 366
        // days of 2000, 2001 to 2002 the 365 of 2001. Day numbers: 365 + 10 - 365 = 10, then 11, 11,
        // and the last step 11 + 365.
        {"year-going-back",
         {date_of(2001, 12, 31, 12, 0), date_of(2000, 1, 1, 0, 0), date_of(2001, 1, 1, 0, 0), date_of(2002, 1, 1, 0, 0)},
         {12.0f, 8784.0f, 8760.0f, 8760.0f},
         {10, 11, 11, 376}},
        // 1 June 2001 (day 152) to 2 June 2000 (day 154 of the leap year) counted as 2 June 2001:
        // 154 + 365 - 152 = 367 days.
        {"june-year-back", {date_of(2001, 6, 1, 0, 0), date_of(2000, 6, 2, 0, 0)}, {8808.0f, 8808.0f}, {162, 529}},
        // A day that is no calendar day is the day its formula gives: 31 November 2001 is
        // (3055 x 13) / 100 - 2 x 1 + 31 - 91 = 335, the day after 30 November (334); 30 February
        // of the leap year 2000 is (3055 x 4) / 100 + 30 - 91 = 61, the day after 29 February (60).
        {"november-31", {date_of(2001, 11, 30, 0, 0), date_of(2001, 11, 31, 0, 0)}, {24.0f, 24.0f}, {344, 345}},
        {"february-30", {date_of(2000, 2, 29, 0, 0), date_of(2000, 2, 30, 0, 0)}, {24.0f, 24.0f}, {70, 71}},
        // A minute 60 is an hour on: 60 sixtieths.
        {"minute-60", {date_of(2001, 3, 1, 0, 0), date_of(2001, 3, 1, 0, 60)}, {60.0f * minute, 60.0f * minute}, {70, 70}},
    };
    for (const Case& c : cases) {
        set_time_axis(c.dates);
        compute_calendar();
        for (int ND = 1; ND <= IDAY; ++ND) {
            EXPECT_EQ(RDT(ND), c.rdt[static_cast<std::size_t>(ND - 1)]) << c.name << " step " << ND;
            EXPECT_EQ(JDAY(ND), c.jday[static_cast<std::size_t>(ND - 1)]) << c.name << " step " << ND;
        }
    }
}

TEST(TimeAxis, RefusedAxes) {
    struct Case {
        const char* name;
        std::vector<RecordDate> dates;
        std::string message;
    };
    const Case cases[] = {
        {"gap-over-a-year", {date_of(1999, 6, 1, 0, 0), date_of(2001, 6, 1, 0, 0), date_of(2001, 6, 2, 0, 0)},
         " ERROR: Time step must not be greater than 1 year!\n program terminated\n"},
        // A step length of 0 or less: the length divides the routing.
        {"same-date", {date_of(2001, 6, 1, 0, 0), date_of(2001, 6, 1, 1, 0), date_of(2001, 6, 1, 1, 0)},
         " ERROR: the step length from step 2 (2001-06-01 01:00) to step 3 (2001-06-01 01:00) is not above 0 (0"
         " hours)\n program terminated\n"},
        // -1 hour + 59 sixtieths.
        {"earlier-in-the-day", {date_of(2001, 6, 1, 10, 0), date_of(2001, 6, 1, 9, 59)},
         " ERROR: the step length from step 1 (2001-06-01 10:00) to step 2 (2001-06-01 09:59) is not above 0 (" +
             shortest(-1.0f + 59.0f * 0.016666668f) + " hours)\n"},
        // 29 February of the common year 2001 is (3055 x 4) / 100 + 29 - 91 = 60, as 1 March is
        // (3055 x 5) / 100 - 2 x 1 + 1 - 91 = 60: a step of 0 hours.
        {"february-29-of-a-common-year", {date_of(2001, 2, 28, 0, 0), date_of(2001, 2, 29, 0, 0), date_of(2001, 3, 1, 0, 0)},
         "step 2 (2001-02-29 00:00) to step 3 (2001-03-01 00:00) is not above 0 (0 hours)"},
        {"earlier-day-in-the-year", {date_of(2001, 6, 2, 0, 0), date_of(2001, 6, 1, 0, 0)},
         "step 1 (2001-06-02 00:00) to step 2 (2001-06-01 00:00) is not above 0 (-24 hours)"},
        {"no-step", {}, "from 1 to 50000"},
        // The month and the hour index the monthly tables and the radiation table.
        {"month-13", {date_of(2001, 12, 1, 0, 0), date_of(2001, 13, 1, 0, 0)},
         " ERROR: step 2 (2001-13-01 00:00) carries the month 13, outside the months 1 to 12 of the monthly tables\n"
         " program terminated\n"},
        {"month-0", {date_of(2001, 0, 1, 0, 0)}, "step 1 (2001-00-01 00:00) carries the month 0, outside"},
        {"hour-24", {date_of(2001, 12, 1, 23, 0), date_of(2001, 12, 1, 24, 0)},
         " ERROR: step 2 (2001-12-01 24:00) carries the hour 24, outside the hours 0 to 23 of the radiation table\n"},
        {"hour-minus-1", {date_of(2001, 12, 1, -1, 0)}, "step 1 (2001-12-01 -01:00) carries the hour -1, outside"},
        // A step longer than any between calendar dates a year apart (731 days): day 1000 of
        // January is 999 days after 1 January.
        {"day-1000", {date_of(2001, 1, 1, 0, 0), date_of(2001, 1, 1000, 0, 0)},
         " ERROR: the step length from step 1 (2001-01-01 00:00) to step 2 (2001-01-1000 00:00) is 23976 hours, longer"
         " than the 17544 hours (731 days) of any step between calendar dates a year apart\n"},
        // A change of more than a year comes first, in the order of the steps.
        {"gap-before-a-step-back",
         {date_of(1999, 6, 1, 0, 0), date_of(2001, 6, 1, 0, 0), date_of(2001, 6, 1, 0, 0)},
         " ERROR: Time step must not be greater than 1 year!\n"},
    };
    for (const Case& c : cases) {
        set_time_axis(c.dates);
        EXPECT_STOPS(compute_calendar(), literal(c.message)) << c.name;
    }
}

// The years of two steps may be any 32-bit numbers: their difference is taken whole, so a year that
// goes back is counted as the following year and a gap of more than a year is said to be one,
// however far apart the years lie. Steps from 31 December 23:00 to 1 January 0:00 at both ends of
// the range are one hour long (-2147483648 is a leap year: divisible by 4, not by 100; 2147483646
// is not).
TEST(TimeAxis, ExtremeYears) {
    constexpr int LOWEST = -2147483647 - 1;
    constexpr int HIGHEST = 2147483647;
    const std::string gap = " ERROR: Time step must not be greater than 1 year!\n";
    struct Refused {
        const char* name;
        int from_year;
        int to_year;
    };
    const Refused refused[] = {
        {"-5 to the highest year", -5, HIGHEST},
        {"lowest to highest year", LOWEST, HIGHEST},
        {"0 to the highest year", 0, HIGHEST},
        {"lowest year to 2000", LOWEST, 2000},
    };
    for (const Refused& c : refused) {
        set_time_axis({date_of(c.from_year, 6, 1, 0, 0), date_of(c.to_year, 6, 2, 0, 0)});
        EXPECT_STOPS(compute_calendar(), literal(gap)) << c.name;
    }

    // A year that goes back, however far: 2 June of the lowest (leap) year is day 154, counted
    // after the 366 days of 2000 or the 365 of a common year; 1 June is day 153 of 2000, 152 of a
    // common year: 367 days either way.
    struct Back {
        const char* name;
        int from_year;
        int jday;  // of step 1: 1 June shifted by 10
    };
    const Back back[] = {
        {"2000 to the lowest year", 2000, 163},
        {"highest to lowest year", HIGHEST, 162},
        {"-1 to the lowest year", -1, 162},
    };
    for (const Back& c : back) {
        set_time_axis({date_of(c.from_year, 6, 1, 0, 0), date_of(LOWEST, 6, 2, 0, 0)});
        compute_calendar();
        EXPECT_EQ(RDT(1), 8808.0f) << c.name;
        EXPECT_EQ(JDAY(1), c.jday) << c.name;
        EXPECT_EQ(JDAY(2), c.jday + 367) << c.name;
    }

    struct Taken {
        const char* name;
        int year;  // the year of 31 December; the next step lies in the year after it
        int jday;  // of both steps: 31 December is day 366 or 365, shifted by 10 and wrapped
    };
    const Taken taken[] = {
        {"lowest year into the next", LOWEST, 10},
        {"last year into the highest", HIGHEST - 1, 10},
        {"-1 into 0", -1, 10},
    };
    for (const Taken& c : taken) {
        set_time_axis({date_of(c.year, 12, 31, 23, 0), date_of(c.year + 1, 1, 1, 0, 0)});
        compute_calendar();
        EXPECT_EQ(RDT(1), 1.0f) << c.name;
        EXPECT_EQ(RDT(2), 1.0f) << c.name;
        EXPECT_EQ(JDAY(1), c.jday) << c.name;
        EXPECT_EQ(JDAY(2), c.jday) << c.name;
    }
}
