#include "forcing/time_axis.hpp"

#include <cstdint>
#include <string>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "control/time_units.hpp"
#include "forcing/series_dates.hpp"

namespace talven {

namespace {

int days_of_year(int year) { return is_leap_year(year) ? 366 : 365; }

// Day of the year (1 January = 1) by the integer formula of the calendar, for any day of a month
// 1..12: 31 November is the day after 30 November. In 64 bits, as a day field may hold any 32-bit
// value.
long long day_of_year(int year, int month, int day) {
    const int leap = is_leap_year(year) ? 1 : 0;
    return (3055 * (month + 2)) / 100 - 2 * ((month + 10) / 13) + leap * ((month + 10) / 13) +
           static_cast<long long>(day) - 91;
}

// The steps ND and ND + 1 lie more than a year apart (a change of year, a decrease included,
// counts as a change to the following year). Any two 32-bit years differ by a number that 64
// bits hold.
bool more_than_a_year(int ND) { return static_cast<long long>(NYEAR(ND + 1)) - NYEAR(ND) > 1; }

// The length in hours from the date of step ND to that of step ND + 1, years at most one apart:
// the day, hour and minute differences each converted to a 32-bit real and added in this order.
float hours_to_next_step(int ND) {
    const long long d1 = day_of_year(NYEAR(ND), NMONTH(ND), NDAY(ND));
    long long d2 = day_of_year(NYEAR(ND + 1), NMONTH(ND + 1), NDAY(ND + 1));
    if (NYEAR(ND + 1) != NYEAR(ND)) d2 += days_of_year(NYEAR(ND));
    const float day_term = static_cast<float>(d2 - d1) * 24.0f;
    const float hour_term = static_cast<float>(static_cast<long long>(NHOUR(ND + 1)) - NHOUR(ND));
    const float minute_term =
        static_cast<float>(static_cast<long long>(NMINUTE(ND + 1)) - NMINUTE(ND)) * 0.016666668f;
    return (day_term + hour_term) + minute_term;
}

// The longest step between calendar dates whose years are at most one apart, from 1 January of one
// year to 31 December 23:59 of the next, is shorter than 731 days. A longer step comes only from
// day or minute fields far outside a calendar date, and would take the soil moisture, which
// divides a step into parts of at least a day, as many parts per zone.
constexpr float LONGEST_STEP_HOURS = 731.0f * 24.0f;

// The day of the year of step ND shifted by ten days, so that 22 December is day 1; a 32-bit
// number, as the day numbers of the snow routine are.
std::int32_t shifted_day_number(int ND) {
    const long long day = day_of_year(NYEAR(ND), NMONTH(ND), NDAY(ND)) + 10;
    return static_cast<std::int32_t>(day > days_of_year(NYEAR(ND)) ? day - days_of_year(NYEAR(ND)) : day);
}

// A time axis that the model cannot use: message, wait for Enter, stop.
[[noreturn]] void refuse_time_axis(const std::string& message) {
    stop_after_lines({free_text(message), free_text("program terminated")});
}

// A day: the step length of a period of one step, which has no following date to take it from.
constexpr float HOURS_OF_ONE_STEP = 24.0f;

}  // namespace

std::string step_fault(int ND, std::string_view this_step, std::string_view step_before) {
    const std::string month = month_fault_text(NMONTH(ND));
    if (!month.empty()) return std::string(this_step) + " " + month;
    if (NHOUR(ND) < 0 || NHOUR(ND) > 23) {
        return std::string(this_step) + " carries the hour " + std::to_string(NHOUR(ND)) +
               ", outside the hours 0 to 23 of the radiation table";
    }
    if (ND < 2 || more_than_a_year(ND - 1)) return {};
    const float hours = hours_to_next_step(ND - 1);
    if (hours > 0.0f && hours <= LONGEST_STEP_HOURS) return {};
    std::string s = "the step length from " + std::string(step_before) + " to " + std::string(this_step) + " is ";
    if (hours > 0.0f) {
        fmt::put_shortest_float(s, hours);
        return s + " hours, longer than the 17544 hours (731 days) of any step between calendar dates a year apart";
    }
    s += "not above 0 (";
    fmt::put_shortest_float(s, hours);
    return s + " hours)";
}

void compute_calendar() {
    if (IDAY < 1 || IDAY > MAXND) {
        refuse_time_axis("ERROR: the simulation period must hold from 1 to 50000 time steps, not " +
                         std::to_string(IDAY) + "!");
    }
    // The steps in order: a change of more than one year, and what step_fault refuses (the reader
    // of the data file refuses that as it reads the records, naming them).
    for (int ND = 1; ND <= IDAY; ++ND) {
        if (ND > 1 && more_than_a_year(ND - 1)) refuse_time_axis("ERROR: Time step must not be greater than 1 year!");
        const std::string fault = step_fault(ND, step_and_date(ND), ND > 1 ? step_and_date(ND - 1) : "");
        if (!fault.empty()) refuse_time_axis("ERROR: " + fault);
    }

    for (int ND = 1; ND < IDAY; ++ND) {
        RDT(ND) = hours_to_next_step(ND);
        JDAY(ND) = shifted_day_number(ND);
    }
    if (IDAY == 1) {
        RDT(1) = HOURS_OF_ONE_STEP;
        JDAY(1) = shifted_day_number(1);
        return;
    }
    RDT(IDAY) = RDT(IDAY - 1);
    // At most 731 whole days, added in 64 bits to a day number that may lie anywhere in 32 bits.
    JDAY(IDAY) = static_cast<std::int32_t>(static_cast<long long>(JDAY(IDAY - 1)) +
                                           static_cast<long long>(RDT(IDAY) * DAYS_PER_HOUR));
}

}  // namespace talven
