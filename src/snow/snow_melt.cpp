#include "snow/snow_melt.hpp"

#include <algorithm>

namespace talven {

namespace {

// Seven equally probable temperatures of a zone: the zone temperature plus these multiples of
// the spread.
constexpr float kTemperatureDeviates[7] = {-1.47f, -0.79f, -0.37f, 0.0f, 0.37f, 0.79f, 1.47f};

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
    const float heat = tzon > 0.0f ? 0.012545705f * prain * tzon : 0.0f;
    zm.melt = m + heat;
    if (elev > 9999.0f) {
        // 0.0065 degrees per metre of elevation parameter above 9999.
        const float dt = elev * 0.0065f - 64.9935f;
        zm.deep = true;
        zm.deep_melt = degree_day_melt(t, dt, thrt, cta, rdt);
    }
    return zm;
}

}  // namespace talven
