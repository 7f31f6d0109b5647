/*
 * These helpers pick which archive member a moDDS candidate is built around. The pick is either a
 * uniform draw among the members, or the member nearest to a uniform point within one objective's
 * range over the archive.
 */
#include "methods/modds_centre.hpp"

#include <cmath>
#include <limits>

namespace talven {

int modds_random_member(int n, float u) {
    // Truncation maps u in [0,1) onto 1..n. For n = 4 and u = 0.99, 4.96 gives 4; u = 1.0 would
    // give 5 and is clamped to 4.
    const int j = static_cast<int>(static_cast<float>(n) * u + 1.0f);
    return j > n ? n : j;
}

int modds_centre_for_objective(const ParetoArchive& archive, int k, float u) {
    const int n = archive.NSETS;
    // Range of objective k over the members with a number there.
    float lo = std::numeric_limits<float>::quiet_NaN();
    float hi = lo;
    for (int j = 1; j <= n; ++j) {
        const float v = archive.of_tra(j, k);
        if (std::isnan(v)) continue;
        if (std::isnan(lo)) {
            lo = hi = v;
            continue;
        }
        hi = (hi > v) ? hi : v;
        lo = (lo < v) ? lo : v;
    }
    const float d = hi - lo;
    // The negated test also catches a NaN difference, which occurs when every value of objective k
    // is NaN.
    if (!(d > 0.0f)) return modds_random_member(n, u);

    const float T = u * d + lo;
    int centre = 0;
    float best = 0.0f;
    for (int j = 1; j <= n; ++j) {
        const float v = archive.of_tra(j, k);
        if (std::isnan(v)) continue;
        const float dist = std::fabs(v - T);
        // The strict comparison keeps the earlier member on a tie, so the lowest number wins.
        if (centre == 0 || best > dist) {
            centre = j;
            best = dist;
        }
    }
    return centre;
}

}  // namespace talven
