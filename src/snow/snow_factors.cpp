#include "snow/snow_factors.hpp"

#include <cmath>

#include "control/model_data.hpp"

namespace talven {

float seasonal_cosine(int jday, float rdt) {
    // Day of the middle of the step relative to 14 days after 22 December, in radians of a year.
    const float phi = (static_cast<float>(jday - 14) + rdt * 0.020833334f) * 0.017202465f;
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
