#pragma once
// Zone values that the snow routine updates at every step before the snow classes: the soil
// temperature, the melt reduction after snowfall and the seasonal melt factor. The routines run
// for every zone at every step; the small ones are defined here so that the zone's snow routine
// can inline them.
#include <algorithm>

#include "control/model_data.hpp"
#include "control/time_units.hpp"

namespace talven {

// Soil temperature after a step of rdt hours: an implicit first-order lag of the air temperature
// with a time constant of two days (48 hours), kept between tmin and tmax.
inline float soil_temperature(float tsoil, float tair, float rdt, float tmin, float tmax) {
    const float a = rdt * HALF_DAYS_PER_HOUR;  // the step length in time constants
    const float t = (tsoil + tair * a) / (1.0f + a);
    return std::min(tmax, std::max(tmin, t));
}

// Melt reduction factor after a step: each mm of snowfall lowers it by 0.2 * (1 - ctred), never
// below ctred; without snowfall every hour closes 1/120 of the gap to 1.
inline float melt_reduction(float redmelt, float psnow, float ctred, float rdt) {
    if (psnow > 0.0f) {
        redmelt = redmelt - 0.2f * psnow * (1.0f - ctred);
        return std::max(ctred, redmelt);
    }
    // Recovery towards 1 with a time constant of 120 hours.
    redmelt = redmelt + (0.008333334f - redmelt * 0.008333334f) * rdt;
    return std::min(redmelt, 1.0f);
}

// The seasonal melt factor (mm per degree and day) for the middle of a step that begins on day
// jday of the shifted year (22 December = day 1) and lasts rdt hours: the smaller of ctmin and
// ctmax in mid-January, ctmax half a year later, a cosine in between. In two parts: the cosine of
// the season angle of the step, the same for every zone, and the factor of a zone from it.
float seasonal_cosine(int jday, float rdt);
inline float seasonal_melt_factor_of(float ctmin, float ctmax, float cosine) {
    const float cm = std::min(ctmin, ctmax);
    return 0.5f * (cm + ctmax) - 0.5f * cosine * (ctmax - cm);
}

// The cosine once per step: remember_seasonal_cosine(ND), called for step ND before its zones
// start, keeps the cosine of (JDAY(ND), RDT(ND)); step_seasonal_cosine(ND) gives the kept value
// when it belongs to step ND and computes it otherwise. Two steps are kept, by step parity, so
// that the thread loading step ND + 1 never writes what the zones of step ND read.
void remember_seasonal_cosine(int ND);

// The cosine of a step, kept for the zones of that step: written by the thread that loads the
// step before its zones start, read by the zones; even and odd steps apart. Written only by
// remember_seasonal_cosine.
struct StepCosine {
    int ND = 0;
    int jday = 0;
    float rdt = -1.0f;
    float cosine = 0.0f;
};
extern StepCosine STEP_COSINE[2];

inline float step_seasonal_cosine(int ND) {
    const StepCosine& s = STEP_COSINE[ND & 1];
    // A value kept by an earlier run of another time axis is not taken.
    if (s.ND == ND && s.jday == JDAY(ND) && s.rdt == RDT(ND)) return s.cosine;
    return seasonal_cosine(JDAY(ND), RDT(ND));
}

}  // namespace talven
