#pragma once
// The units of time of the model: a time step is given in hours (RDT), the rates of the
// parameters per day.

namespace talven {

// One hour as a part of a day, 1/24 as a 32-bit real: hours x DAYS_PER_HOUR are days, and a rate
// per day x DAYS_PER_HOUR is the rate per hour.
inline constexpr float DAYS_PER_HOUR = 0.041666668f;
// Half of that, 1/48 as a 32-bit real: hours x HALF_DAYS_PER_HOUR are half as many days (the middle
// of a step, a half step of an implicit scheme, a time constant of two days).
inline constexpr float HALF_DAYS_PER_HOUR = 0.020833334f;
static_assert(HALF_DAYS_PER_HOUR == DAYS_PER_HOUR / 2.0f, "half of DAYS_PER_HOUR, bit for bit");

}  // namespace talven
