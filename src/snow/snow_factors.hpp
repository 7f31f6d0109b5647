#pragma once
// Zone values that the snow routine updates at every step before the snow classes: the soil
// temperature, the melt reduction after snowfall and the seasonal melt factor.

namespace talven {

// Soil temperature after a step of rdt hours: an implicit first-order lag of the air temperature
// with a time constant of 48 hours, kept between tmin and tmax.
float soil_temperature(float tsoil, float tair, float rdt, float tmin, float tmax);

// Melt reduction factor after a step: each mm of snowfall lowers it by 0.2 * (1 - ctred), never
// below ctred; without snowfall every hour closes 1/120 of the gap to 1.
float melt_reduction(float redmelt, float psnow, float ctred, float rdt);

// Seasonal melt factor (mm per degree and day) for the middle of a step that begins on day jday
// of the shifted year (22 December = day 1) and lasts rdt hours: the smaller of ctmin and ctmax
// in mid-January, ctmax half a year later, a cosine in between.
float seasonal_melt_factor(float ctmin, float ctmax, int jday, float rdt);

// The two parts of seasonal_melt_factor: the cosine of the season angle of the step, the same for
// every zone, and the factor of a zone from it.
float seasonal_cosine(int jday, float rdt);
float seasonal_melt_factor_of(float ctmin, float ctmax, float cosine);

// The cosine once per step: remember_seasonal_cosine(ND), called for step ND before its zones
// start, keeps the cosine of (JDAY(ND), RDT(ND)); step_seasonal_cosine(ND) gives the kept value
// when it belongs to step ND and computes it otherwise. Two steps are kept, by step parity, so
// that the thread loading step ND + 1 never writes what the zones of step ND read.
void remember_seasonal_cosine(int ND);
float step_seasonal_cosine(int ND);

}  // namespace talven
