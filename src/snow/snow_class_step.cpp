#include "snow/snow_class_step.hpp"

namespace talven {

unsigned step_snow_classes_one_by_one(SnowClassBlock& b, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                                      const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out) {
    unsigned empty = 0;
    SnowClassForcing cf = in;
    for (int c = 0; c < n; ++c) {
        const float xk = b.new_snow[c];
        const SnowClassState old{b.swe[c], b.depth[c], b.density[c], b.liquid[c], b.frozen[c]};
        float* const part = out.part[c];
        if (old.swe <= 1e-5f && xk <= 1e-5f) {
            empty |= 1u << c;
            b.swe[c] = 0.0f;
            b.depth[c] = 0.0f;
            b.density[c] = 0.0f;
            b.liquid[c] = 0.0f;
            b.frozen[c] = 0.0f;
            for (int i = 0; i < kSnowClassParts; ++i) part[i] = 0.0f;
            continue;
        }

        cf.melt = class_snow_melt(zm, old.swe, old.liquid, xk);
        cf.new_snow = xk;
        cf.new_depth = b.new_depth[c];
        const SnowClassResult r = settle_snow_class(old, cf, par, f);

        part[kPartOutflow] = r.outflow;
        part[kPartSwe] = r.state.swe;
        part[kPartEvap] = r.evap;
        part[kPartWhc] = r.whc;
        part[kPartLiquid] = r.state.liquid;
        part[kPartDepth] = r.state.depth;
        part[kPartDensity] = r.state.density;
        part[kPartCover] = r.cover;
        b.swe[c] = r.state.swe;
        b.depth[c] = r.state.depth;
        b.density[c] = r.state.density;
        b.liquid[c] = r.state.liquid;
        b.frozen[c] = r.state.frozen;
    }
    return empty;
}

#if !defined(__SSE2__)
unsigned step_snow_classes(SnowClassBlock& b, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                           const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out) {
    return step_snow_classes_one_by_one(b, n, zm, in, par, f, out);
}
#endif

}  // namespace talven
