#include "snow/snow_factors.hpp"

#include <algorithm>
#include <cmath>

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

float seasonal_melt_factor(float ctmin, float ctmax, int jday, float rdt) {
    const float cm = std::min(ctmin, ctmax);
    // Day of the middle of the step relative to 14 days after 22 December, in radians of a year.
    const float phi = (static_cast<float>(jday - 14) + rdt * 0.020833334f) * 0.017202465f;
    return 0.5f * (cm + ctmax) - 0.5f * std::cos(phi) * (ctmax - cm);
}

}  // namespace talven
