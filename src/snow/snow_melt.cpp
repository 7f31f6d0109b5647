#include "snow/snow_melt.hpp"

#include <algorithm>

namespace talven {

namespace {

// Seven equally probable temperatures of a zone: the zone temperature plus these multiples of
// the spread.
constexpr float kTemperatureDeviates[7] = {-1.47f, -0.79f, -0.37f, 0.0f, 0.37f, 0.79f, 1.47f};

// Heat of rain: rain at T degrees that cools to 0 melts T x kRainHeatMelt mm of snow per mm of
// rain, the specific heat of water over the latent heat of fusion of ice (about 4.19 kJ/(kg K)
// over 334 kJ/kg).
constexpr float kRainHeatMelt = 0.012545705f;

// The temperature lapse rate (degrees per metre), and its rise over the metres up to
// kDeepPackElevation, which the raise of a deep pack's temperatures leaves out.
constexpr float kLapseRate = 0.0065f;
constexpr float kLapseUpToDeepPackElevation = 64.9935f;
static_assert(kLapseRate * kDeepPackElevation == kLapseUpToDeepPackElevation);

// Mean over the seven temperatures (each raised by dt) of the degree-day melt of a step; only a
// temperature above both 0 and the threshold melts, driven by the temperature itself.
float degree_day_melt(const float (&t)[7], float dt, float thrt, float cta, float rdt) {
    float m = 0.0f;
    // Written out for the seven temperatures (the count is fixed), so that they stay in registers.
#pragma GCC unroll 7
    for (int i = 0; i < 7; ++i) {
        const float ti = t[i] + dt;
        if (ti > 0.0f && ti > thrt) m = m + ti * 0.0059523815f * cta * rdt;  // 1/168 = 1/(7*24)
    }
    return m;
}

}  // namespace

ZoneMelt zone_snow_melt(float tzon, float tvar, float thrt, float cta, float rdt, float prain, float elev) {
    float t[7];
#pragma GCC unroll 7
    for (int i = 0; i < 7; ++i) t[i] = tzon + kTemperatureDeviates[i] * tvar;

    ZoneMelt zm;
    float m = degree_day_melt(t, 0.0f, thrt, cta, rdt);
    const float heat = tzon > 0.0f ? kRainHeatMelt * prain * tzon : 0.0f;
    zm.melt = m + heat;
    if (elev > kDeepPackElevation) {
        // The lapse rate over the metres of the elevation parameter above kDeepPackElevation.
        const float dt = elev * kLapseRate - kLapseUpToDeepPackElevation;
        zm.deep = true;
        zm.deep_melt = degree_day_melt(t, dt, thrt, cta, rdt);
    }
    return zm;
}

}  // namespace talven
