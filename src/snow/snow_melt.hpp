#pragma once
// Melt of the snow classes: a degree-day rule over seven temperatures spread around the zone
// temperature, the heat brought by rain, and the split of a deep pack into a part melting at the
// zone temperatures and a part melting at temperatures raised by a lapse rate.

namespace talven {

// Melt of the zone in one step, the same for every class.
struct ZoneMelt {
    float melt = 0.0f;       // melt at the zone temperatures, rain heat included (mm)
    float deep_melt = 0.0f;  // melt at the raised temperatures of a deep pack (mm), deep zones only
    bool deep = false;       // the zone splits deep class packs (elevation parameter above 9999)
};

// Zone melt of a step: tzon air temperature, tvar spread of the seven temperatures, thrt the
// threshold a temperature must exceed (as well as 0) to melt, cta actual melt factor (mm per
// degree and day), rdt step length (h), prain net rain (mm), elev the elevation parameter.
ZoneMelt zone_snow_melt(float tzon, float tvar, float thrt, float cta, float rdt, float prain, float elev);

// Melt of one class: w water equivalent, liquid liquid water held (negative: cold content),
// xnew new snow of the class in this step.
float class_snow_melt(const ZoneMelt& zm, float w, float liquid, float xnew);

}  // namespace talven
