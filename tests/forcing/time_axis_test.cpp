// Time axis: step lengths and shifted day numbers from the dates of the steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/model_data.hpp"
#include "forcing/time_axis.hpp"
#include "forcing_support.hpp"

using namespace talven;
using namespace talven::test;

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
        {"year-goes-back", {date_of(2001, 6, 1, 0, 0), date_of(2000, 6, 2, 0, 0)}, "year goes back"},
        {"same-date", {date_of(2001, 6, 1, 0, 0), date_of(2001, 6, 1, 1, 0), date_of(2001, 6, 1, 1, 0)},
         "must increase"},
        {"earlier-in-the-day", {date_of(2001, 6, 1, 10, 0), date_of(2001, 6, 1, 9, 59)}, "must increase"},
        {"no-step", {}, "from 1 to 50000"},
        {"month-13", {date_of(2001, 12, 1, 0, 0), date_of(2001, 13, 1, 0, 0)}, "invalid date"},
        {"hour-24", {date_of(2001, 12, 1, 23, 0), date_of(2001, 12, 1, 24, 0)}, "invalid date"},
        {"november-31", {date_of(2001, 11, 30, 0, 0), date_of(2001, 11, 31, 0, 0)}, "invalid date"},
    };
    for (const Case& c : cases) {
        set_time_axis(c.dates);
        EXPECT_STOPS(compute_calendar(), literal(c.message)) << c.name;
    }
}

// The years of two steps may be any 32-bit numbers: their difference is taken whole, so a year that
// goes back is said to go back and a gap of more than a year is said to be one, however far apart
// the years lie. Steps from 31 December 23:00 to 1 January 0:00 at both ends of the range are one
// hour long (-2147483648 is a leap year: divisible by 4, not by 100; 2147483646 is not).
TEST(TimeAxis, ExtremeYears) {
    constexpr int LOWEST = -2147483647 - 1;
    constexpr int HIGHEST = 2147483647;
    const std::string back = "year goes back";
    const std::string gap = " ERROR: Time step must not be greater than 1 year!\n";
    struct Refused {
        const char* name;
        int from_year;
        int to_year;
        std::string message;
    };
    const Refused refused[] = {
        {"2000 to the lowest year", 2000, LOWEST, back},
        {"highest to lowest year", HIGHEST, LOWEST, back},
        {"-1 to the lowest year", -1, LOWEST, back},
        {"-5 to the highest year", -5, HIGHEST, gap},
        {"lowest to highest year", LOWEST, HIGHEST, gap},
        {"0 to the highest year", 0, HIGHEST, gap},
        {"lowest year to 2000", LOWEST, 2000, gap},
    };
    for (const Refused& c : refused) {
        set_time_axis({date_of(c.from_year, 6, 1, 0, 0), date_of(c.to_year, 6, 2, 0, 0)});
        EXPECT_STOPS(compute_calendar(), literal(c.message)) << c.name;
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
