/*
 * Steps each snow class of a zone in turn. A class with no snow that gets none is zeroed and
 * flagged. Any other class gets its melt from class_snow_melt and its new state from
 * settle_snow_class, which replaces its values in the rows and fills its row of parts. Without
 * SSE2, step_snow_classes is this loop.
 */
#include "snow/snow_class_step.hpp"

namespace talven {

unsigned step_snow_classes_one_by_one(const SnowClassRows& rows, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                                      const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out) {
    unsigned empty = 0;
    // A copy, so the per-class melt, new snow and new depth set below leave the caller's forcing
    // unchanged.
    SnowClassForcing cf = in;
    for (int c = 0; c < n; ++c) {
        float xk = 0.0f;
        float dk = 0.0f;
        if (rows.new_snow != nullptr) {
            xk = rows.new_snow[c];
            dk = rows.new_snow[c] * rows.new_snow_density_inverse;
        }
        const SnowClassState old{rows.swe[c], rows.depth[c], rows.density[c], rows.liquid[c], rows.frozen[c]};
        float* const part = out.part[c];
        // Empty rule, e.g. class 3 (c = 2) with no old snow and no snowfall sets bit 2 (value 4)
        // and adds nothing to the zone sums.
        if (old.swe <= kSnowEmptyLimit && xk <= kSnowEmptyLimit) {
            empty |= 1u << c;
            rows.swe[c] = 0.0f;
            rows.depth[c] = 0.0f;
            rows.density[c] = 0.0f;
            rows.liquid[c] = 0.0f;
            rows.frozen[c] = 0.0f;
            for (int i = 0; i < kSnowClassParts; ++i) part[i] = 0.0f;
            continue;
        }

        // Melt depends on the class's own old pack and new snow, so it is computed per class.
        cf.melt = class_snow_melt(zm, old.swe, old.liquid, xk);
        cf.new_snow = xk;
        cf.new_depth = dk;
        const SnowClassResult r = settle_snow_class(old, cf, par, f);

        part[kPartOutflow] = r.outflow;
        part[kPartSwe] = r.state.swe;
        part[kPartEvap] = r.evap;
        part[kPartWhc] = r.whc;
        part[kPartLiquid] = r.state.liquid;
        part[kPartDepth] = r.state.depth;
        part[kPartDensity] = r.state.density;
        part[kPartCover] = r.cover;
        rows.swe[c] = r.state.swe;
        rows.depth[c] = r.state.depth;
        rows.density[c] = r.state.density;
        rows.liquid[c] = r.state.liquid;
        rows.frozen[c] = r.state.frozen;
    }
    return empty;
}

#if !defined(__SSE2__)
unsigned step_snow_classes(const SnowClassRows& rows, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                           const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out) {
    return step_snow_classes_one_by_one(rows, n, zm, in, par, f, out);
}
#endif

}  // namespace talven
