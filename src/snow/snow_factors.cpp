#include "snow/snow_factors.hpp"

#include <algorithm>
#include <cmath>

#include "control/model_data.hpp"

namespace talven {

float soil_temperature(float tsoil, float tair, float rdt, float tmin, float tmax) {
    const float a = rdt * 0.020833334f;  // step length / 48 h
    const float t = (tsoil + tair * a) / (1.0f + a);
    return std::min(tmax, std::max(tmin, t));
}

float melt_reduction(float redmelt, float psnow, float ctred, float rdt) {
    if (psnow > 0.0f) {
        redmelt = redmelt - 0.2f * psnow * (1.0f - ctred);
        return std::max(ctred, redmelt);
    }
    // Recovery towards 1 with a time constant of 120 hours.
    redmelt = redmelt + (0.008333334f - redmelt * 0.008333334f) * rdt;
    return std::min(redmelt, 1.0f);
}

float seasonal_cosine(int jday, float rdt) {
    // Day of the middle of the step relative to 14 days after 22 December, in radians of a year.
    const float phi = (static_cast<float>(jday - 14) + rdt * 0.020833334f) * 0.017202465f;
    return std::cos(phi);
}

float seasonal_melt_factor_of(float ctmin, float ctmax, float cosine) {
    const float cm = std::min(ctmin, ctmax);
    return 0.5f * (cm + ctmax) - 0.5f * cosine * (ctmax - cm);
}

float seasonal_melt_factor(float ctmin, float ctmax, int jday, float rdt) {
    return seasonal_melt_factor_of(ctmin, ctmax, seasonal_cosine(jday, rdt));
}

namespace {
// The cosine of a step, kept for the zones of that step: written by the thread that loads the
// step before its zones start, read by the zones; even and odd steps apart.
struct StepCosine {
    int ND = 0;
    int jday = 0;
    float rdt = -1.0f;
    float cosine = 0.0f;
};
StepCosine step_cosine[2];
}  // namespace

void remember_seasonal_cosine(int ND) {
    StepCosine& s = step_cosine[ND & 1];
    s.jday = JDAY(ND);
    s.rdt = RDT(ND);
    s.cosine = seasonal_cosine(s.jday, s.rdt);
    s.ND = ND;
}

float step_seasonal_cosine(int ND) {
    const StepCosine& s = step_cosine[ND & 1];
    // A value kept by an earlier run of another time axis is not taken.
    if (s.ND == ND && s.jday == JDAY(ND) && s.rdt == RDT(ND)) return s.cosine;
    return seasonal_cosine(JDAY(ND), RDT(ND));
}

}  // namespace talven
