#include "forcing/time_axis.hpp"

#include <string>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/time_units.hpp"
#include "forcing/series_dates.hpp"

namespace talven {

namespace {

int days_of_year(int year) { return is_leap_year(year) ? 366 : 365; }

// Day of the year (1 January = 1) by the integer formula of the calendar.
int day_of_year(int year, int month, int day) {
    const int leap = is_leap_year(year) ? 1 : 0;
    return (3055 * (month + 2)) / 100 - 2 * ((month + 10) / 13) + leap * ((month + 10) / 13) + day - 91;
}

// A time axis that the model cannot use: message, wait for Enter, stop.
[[noreturn]] void refuse_time_axis(const std::string& message) {
    stop_after_lines({free_text(message), free_text("program terminated")});
}

// Month and hour index the monthly parameters and the radiation table, and the day of the year
// follows from the date: every step carries a calendar date.
void check_step_dates() {
    for (int ND = 1; ND <= IDAY; ++ND) {
        if (!is_calendar_date(step_date(ND))) {
            refuse_time_axis("ERROR: step " + std::to_string(ND) + " of the data file has the invalid date " +
                             date_text(step_date(ND)) + "!");
        }
    }
}

// The day of the year of step ND shifted by ten days, so that 22 December is day 1.
int shifted_day_number(int ND) {
    const int day = day_of_year(NYEAR(ND), NMONTH(ND), NDAY(ND)) + 10;
    return day > days_of_year(NYEAR(ND)) ? day - days_of_year(NYEAR(ND)) : day;
}

// A day: the step length of a period of one step, which has no following date to take it from.
constexpr float HOURS_OF_ONE_STEP = 24.0f;

}  // namespace

void compute_calendar() {
    if (IDAY < 1 || IDAY > MAXND) {
        refuse_time_axis("ERROR: the simulation period must hold from 1 to 50000 time steps, not " +
                         std::to_string(IDAY) + "!");
    }
    check_step_dates();

    for (int ND = 1; ND < IDAY; ++ND) {
        const int d1 = day_of_year(NYEAR(ND), NMONTH(ND), NDAY(ND));
        int d2 = day_of_year(NYEAR(ND + 1), NMONTH(ND + 1), NDAY(ND + 1));
        if (NYEAR(ND + 1) != NYEAR(ND)) {
            // Any two 32-bit years differ by a number that 64 bits hold.
            const long long years = static_cast<long long>(NYEAR(ND + 1)) - NYEAR(ND);
            if (years > 1) refuse_time_axis("ERROR: Time step must not be greater than 1 year!");
            if (years < 0) {
                refuse_time_axis("ERROR: the year goes back from step " + std::to_string(ND) + " (" +
                                 date_text(step_date(ND)) + ") to step " + std::to_string(ND + 1) + " (" +
                                 date_text(step_date(ND + 1)) + ")!");
            }
            d2 += days_of_year(NYEAR(ND));
        }
        const float day_term = static_cast<float>(d2 - d1) * 24.0f;
        const float hour_term = static_cast<float>(NHOUR(ND + 1) - NHOUR(ND));
        const float minute_term = static_cast<float>(NMINUTE(ND + 1) - NMINUTE(ND)) * 0.016666668f;
        RDT(ND) = (day_term + hour_term) + minute_term;
        if (!(RDT(ND) > 0.0f)) {
            refuse_time_axis("ERROR: the dates must increase from step to step: step " + std::to_string(ND + 1) +
                             " (" + date_text(step_date(ND + 1)) + ") does not follow step " +
                             std::to_string(ND) + " (" + date_text(step_date(ND)) + ")!");
        }
        JDAY(ND) = shifted_day_number(ND);
    }
    if (IDAY == 1) {
        RDT(1) = HOURS_OF_ONE_STEP;
        JDAY(1) = shifted_day_number(1);
        return;
    }
    RDT(IDAY) = RDT(IDAY - 1);
    JDAY(IDAY) = JDAY(IDAY - 1) + static_cast<int>(RDT(IDAY) * DAYS_PER_HOUR);
}

}  // namespace talven
