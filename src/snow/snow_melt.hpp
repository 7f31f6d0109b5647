#pragma once
// Melt of the snow classes: a degree-day rule over seven temperatures spread around the zone
// temperature, the heat brought by rain, and the split of a deep pack into a part melting at the
// zone temperatures and a part melting at temperatures raised by a lapse rate.

#include <algorithm>

namespace talven {

// An elevation parameter above this marks a zone whose deep class packs are split; the
// temperatures of the deep part are raised by the lapse rate over the metres above it.
inline constexpr float kDeepPackElevation = 9999.0f;

// Melt of the zone in one step, the same for every class.
struct ZoneMelt {
    float melt = 0.0f;       // melt at the zone temperatures, rain heat included (mm)
    float deep_melt = 0.0f;  // melt at the raised temperatures of a deep pack (mm), deep zones only
    bool deep = false;       // the zone splits deep class packs (elevation parameter above kDeepPackElevation)
};

// Zone melt of a step: tzon air temperature, tvar spread of the seven temperatures, thrt the
// threshold a temperature must exceed (as well as 0) to melt, cta actual melt factor (mm per
// degree and day), rdt step length (h), prain net rain (mm), elev the elevation parameter.
ZoneMelt zone_snow_melt(float tzon, float tvar, float thrt, float cta, float rdt, float prain, float elev);

// The split of a deep pack of frozen water u (mm) into the part v that melts at the raised
// temperatures: none up to kDeepSplitStart, then kDeepSplitSlope * u - kDeepSplitOffset up to
// kDeepSplitFull, and beyond that everything above kDeepSplitFull - kDeepSplitFullOffset (the
// two pieces meet at u = kDeepSplitFull).
inline constexpr float kDeepSplitStart = 500.0f;
inline constexpr float kDeepSplitFull = 1500.0f;
inline constexpr float kDeepSplitSlope = 0.5f;
inline constexpr float kDeepSplitOffset = 250.0f;
inline constexpr float kDeepSplitFullOffset = 1000.0f;

// Melt of one class: w water equivalent, liquid liquid water held (negative: cold content),
// xnew new snow of the class in this step. Defined here so that the class loop of a zone can
// inline it.
inline float class_snow_melt(const ZoneMelt& zm, float w, float liquid, float xnew) {
    if (!zm.deep) {
        const float u = w + xnew - liquid;
        return std::max(0.0f, std::min(zm.melt, u));
    }
    const float u = (w - liquid) + xnew;
    // A pack without frozen water melts nothing (both melts are 0; avoids 0/0 below).
    if (u <= 0.0f) return 0.0f;
    float v;  // deep part of the pack
    if (u <= kDeepSplitStart) {
        v = 0.0f;
    } else if (u <= kDeepSplitFull) {
        v = kDeepSplitSlope * u - kDeepSplitOffset;
    } else {
        v = u - kDeepSplitFullOffset;
    }
    const float ms = std::max(0.0f, std::min(zm.melt, u - v));
    const float md = std::max(0.0f, std::min(zm.deep_melt, v));
    return ((ms - md) * (u - v)) / u + md;
}

}  // namespace talven
