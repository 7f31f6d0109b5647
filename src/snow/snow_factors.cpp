#include "snow/snow_factors.hpp"

#include <cmath>

#include "control/model_data.hpp"
#include "control/time_units.hpp"

namespace talven {

namespace {

// The angle of the seasons per day: a year of 365.25 days is a full turn, 2 x 3.1416 / 365.25
// radians per day in single precision.
constexpr float kSeasonRadiansPerDay = 0.017202465f;

}  // namespace

float seasonal_cosine(int jday, float rdt) {
    // Day of the middle of the step (half the step in days after its start) relative to 14 days
    // after 22 December, in radians of a year.
    // The day number may lie anywhere in 32 bits (a day field far outside its month): the
    // difference is taken in 64 bits.
    const float phi =
        (static_cast<float>(static_cast<long long>(jday) - 14) + rdt * HALF_DAYS_PER_HOUR) * kSeasonRadiansPerDay;
    return std::cos(phi);
}

// The cosines kept for the steps (even and odd steps apart).
StepCosine STEP_COSINE[2];

void remember_seasonal_cosine(int ND) {
    StepCosine& s = STEP_COSINE[ND & 1];
    s.jday = JDAY(ND);
    s.rdt = RDT(ND);
    s.cosine = seasonal_cosine(s.jday, s.rdt);
    s.ND = ND;
}

}  // namespace talven
