// Four snow classes per instruction with SSE2 single-precision arithmetic. Each lane carries out
// the operations of class_snow_melt and settle_snow_class on its class in the order written there
// (SSE2 addition, subtraction, multiplication, division and square root round exactly as the
// one-class code does). A branch becomes both of its sides blended by the lane's condition; the
// side a lane discards may compute with anything (the run masks every floating-point exception),
// the side it keeps is the value the one-class code computes.
#include "snow/snow_class_step.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace talven {

namespace {

using V = __m128;

inline V splat(float x) { return _mm_set1_ps(x); }
inline V add(V a, V b) { return _mm_add_ps(a, b); }
inline V sub(V a, V b) { return _mm_sub_ps(a, b); }
inline V mul(V a, V b) { return _mm_mul_ps(a, b); }
inline V div(V a, V b) { return _mm_div_ps(a, b); }

// std::min(a, b) and std::max(a, b) lane by lane. std::min gives b only when b < a, std::max only
// when a < b, else a (also for a NaN and for 0 against -0); the SSE2 instructions give their
// second operand unless the first is strictly smaller (larger), hence the swapped operands.
inline V min_of(V a, V b) { return _mm_min_ps(b, a); }
inline V max_of(V a, V b) { return _mm_max_ps(b, a); }

// yes where the lane's mask is set, else no.
inline V pick(V mask, V yes, V no) { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); }
// x where the lane's mask is clear, else +0.
inline V zero_where(V mask, V x) { return _mm_andnot_ps(mask, x); }
inline V abs_of(V x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }

// The values of the step shared by every class of the zone, one copy per lane.
struct ZoneLanes {
    V melt, deep_melt;
    V evap_pot, rain, tneg;
    V srhomax, whcap, dwhcap;
    V rate, divisor, refreeze, cold_reach;
    V new_depth_per_snow;
};

// class_snow_melt for four classes.
inline V class_melt(bool deep, const ZoneLanes& z, V w, V liquid, V xnew) {
    const V zero = _mm_setzero_ps();
    if (!deep) {
        const V u = sub(add(w, xnew), liquid);
        return max_of(zero, min_of(z.melt, u));
    }
    const V u = add(sub(w, liquid), xnew);
    const V middle = sub(mul(splat(kDeepSplitSlope), u), splat(kDeepSplitOffset));
    const V upper = sub(u, splat(kDeepSplitFullOffset));
    const V v = pick(_mm_cmple_ps(u, splat(kDeepSplitStart)), zero, pick(_mm_cmple_ps(u, splat(kDeepSplitFull)), middle, upper));
    const V ms = max_of(zero, min_of(z.melt, sub(u, v)));
    const V md = max_of(zero, min_of(z.deep_melt, v));
    const V m = add(div(mul(sub(ms, md), sub(u, v)), u), md);
    return pick(_mm_cmple_ps(u, zero), zero, m);
}

// detail::settling_numerator for four classes.
inline V settling_numerator(V h, V w, const ZoneLanes& z) {
    return add(h, mul(z.rate, add(div(w, z.srhomax), mul(splat(-0.5f), h))));
}

// The values of four classes side by side.
struct GroupValues {
    V swe, depth, density, liquid, frozen, new_snow, new_depth;
};

// The four classes of the rows from class slot c on (slots c .. c + 3 must lie in the rows).
inline GroupValues load_group(const SnowClassRows& rows, int c, const ZoneLanes& z) {
    GroupValues g;
    g.swe = _mm_loadu_ps(rows.swe + c);
    g.depth = _mm_loadu_ps(rows.depth + c);
    g.density = _mm_loadu_ps(rows.density + c);
    g.liquid = _mm_loadu_ps(rows.liquid + c);
    g.frozen = _mm_loadu_ps(rows.frozen + c);
    g.new_snow = _mm_setzero_ps();
    g.new_depth = _mm_setzero_ps();
    if (rows.new_snow != nullptr) {
        g.new_snow = _mm_loadu_ps(rows.new_snow + c);
        g.new_depth = mul(g.new_snow, z.new_depth_per_snow);
    }
    return g;
}

// The class rows of the new values of four classes, the first class of the group in each.
struct GroupRows {
    float* swe;
    float* depth;
    float* density;
    float* liquid;
    float* frozen;
};

// Steps four classes; writes their new values to the rows, their parts to part[0..3], and
// returns their empty classes as bits 0..3.
inline __attribute__((always_inline)) unsigned step_group(const GroupValues& g, const GroupRows& to, bool deep,
                                                          const ZoneLanes& z, float (*part)[kSnowClassParts]) {
    const V zero = _mm_setzero_ps();
    const V one = splat(1.0f);
    const V small = splat(kSnowEmptyLimit);

    const V W0 = g.swe;
    const V H0 = g.depth;
    const V rho0 = g.density;
    const V L0 = g.liquid;
    const V F0 = g.frozen;
    const V xk = g.new_snow;
    const V dk = g.new_depth;

    const V empty = _mm_and_ps(_mm_cmple_ps(W0, small), _mm_cmple_ps(xk, small));
    const V melt = class_melt(deep, z, W0, L0, xk);

    // Water-holding capacity from the settled density of the old pack.
    const V d = settling_numerator(H0, W0, z);
    const V rho_s = min_of(z.srhomax, div(mul(z.divisor, W0), d));
    const V a = pick(_mm_cmpgt_ps(W0, small), sub(z.whcap, mul(sub(rho_s, z.srhomax), z.dwhcap)), zero);

    // Liquid water, evaporation and outflow.
    const V L = add(add(melt, z.rain), L0);
    const V cold = min_of(L0, zero);
    const V N = max_of(add(cold, melt), zero);
    const V G = add(sub(xk, N), F0);
    const V E = max_of(min_of(z.evap_pot, G), zero);
    const V K = max_of(mul(sub(F0, add(N, E)), a), zero);
    const V O = max_of(sub(L, K), zero);
    const V W = max_of(sub(add(add(xk, z.rain), W0), add(E, O)), zero);
    const V lost = _mm_cmple_ps(W, small);

    // Refreezing and cold content.
    const V Q = min_of(L, K);
    const V Z = min_of(z.refreeze, max_of(Q, zero));
    const V theta = div(mul(cold, splat(kColdContentTemperature)), F0);
    const V Hm = mul(H0, splat(kMetresPerMillimetre));
    const V zc = pick(_mm_cmpgt_ps(rho0, zero), min_of(_mm_sqrt_ps(div(z.cold_reach, rho0)), Hm), Hm);
    V C = mul(mul(mul(zc, splat(kColdContentPerDegree)), sub(theta, z.tneg)), rho0);
    const V reduced = sub(C, mul(min_of(abs_of(div(L0, C)), one), mul(sub(one, _mm_sqrt_ps(div(zc, Hm))), C)));
    C = pick(_mm_cmpneq_ps(C, zero), reduced, C);
    C = pick(_mm_cmpgt_ps(Z, zero), max_of(sub(C, Z), zero), C);
    C = pick(_mm_and_ps(_mm_cmple_ps(sub(Q, z.refreeze), zero), _mm_cmpgt_ps(F0, zero)), C, zero);

    // Depth and density.
    V D = div(settling_numerator(H0, F0, z), z.divisor);
    D = max_of(D, div(F0, z.srhomax));
    const V p = pick(_mm_cmpgt_ps(F0, zero), F0, W0);
    V h = add(sub(dk, div(mul(add(D, dk), N), add(xk, p))), D);
    V rho = pick(_mm_cmpgt_ps(h, zero), div(W, h), zero);

    const V Qr = sub(Q, Z);
    const V liquid = pick(_mm_cmpgt_ps(Qr, zero), Qr, min_of(sub(Qr, C), zero));
    const V frozen = sub(W, max_of(liquid, zero));
    const V dense = _mm_cmpgt_ps(rho, z.srhomax);
    rho = pick(dense, z.srhomax, rho);
    h = pick(dense, div(W, z.srhomax), h);

    // An empty class, and a class that lost its snow, keep nothing.
    const V gone = _mm_or_ps(empty, lost);
    const V swe_new = zero_where(gone, W);
    const V depth_new = zero_where(gone, h);
    const V density_new = zero_where(gone, rho);
    const V liquid_new = zero_where(gone, liquid);
    _mm_storeu_ps(to.swe, swe_new);
    _mm_storeu_ps(to.depth, depth_new);
    _mm_storeu_ps(to.density, density_new);
    _mm_storeu_ps(to.liquid, liquid_new);
    _mm_storeu_ps(to.frozen, zero_where(gone, frozen));

    // The parts of the zone sums, turned from one value per lane into one row per class.
    V p0 = zero_where(empty, O);
    V p1 = swe_new;
    V p2 = zero_where(empty, E);
    V p3 = zero_where(empty, a);
    V p4 = liquid_new;
    V p5 = depth_new;
    V p6 = density_new;
    V p7 = zero_where(gone, one);
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    _MM_TRANSPOSE4_PS(p4, p5, p6, p7);
    _mm_store_ps(part[0], p0);
    _mm_store_ps(part[0] + 4, p4);
    _mm_store_ps(part[1], p1);
    _mm_store_ps(part[1] + 4, p5);
    _mm_store_ps(part[2], p2);
    _mm_store_ps(part[2] + 4, p6);
    _mm_store_ps(part[3], p3);
    _mm_store_ps(part[3] + 4, p7);

    return static_cast<unsigned>(_mm_movemask_ps(empty));
}

static_assert(kSnowClassParts == 8, "the parts of a class fill two rows of four");
static_assert(kSnowClassSlots % kSnowClassLanes == 0, "whole groups of classes");

}  // namespace

unsigned step_snow_classes(const SnowClassRows& rows, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                           const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out) {
    ZoneLanes z;
    z.melt = splat(zm.melt);
    z.deep_melt = splat(zm.deep_melt);
    z.evap_pot = splat(in.evap_pot);
    z.rain = splat(in.rain);
    z.tneg = splat(std::min(in.tair, 0.0f));
    z.srhomax = splat(par.srhomax);
    z.whcap = splat(par.whcap);
    z.dwhcap = splat(par.dwhcap);
    z.rate = splat(f.settling_rate);
    z.divisor = splat(f.settling_divisor);
    z.refreeze = splat(f.refreeze);
    z.cold_reach = splat(f.cold_reach);
    z.new_depth_per_snow = splat(rows.new_snow_density_inverse);

    const int whole = n / kSnowClassLanes * kSnowClassLanes;
    unsigned empty = 0;
    if (n >= kSnowClassLanes) {
        // The last four classes, read before any class is written. When the classes do not fill
        // whole groups, they are stepped as a group of their own after the whole groups: the
        // classes it shares with the group before get the same new values from the same old
        // ones a second time.
        GroupValues last{};
        if (whole < n) last = load_group(rows, n - kSnowClassLanes, z);
        for (int c = 0; c < whole; c += kSnowClassLanes) {
            const GroupRows to{rows.swe + c, rows.depth + c, rows.density + c, rows.liquid + c, rows.frozen + c};
            empty |= step_group(load_group(rows, c, z), to, zm.deep, z, out.part + c) << c;
        }
        if (whole < n) {
            const int c = n - kSnowClassLanes;
            const GroupRows to{rows.swe + c, rows.depth + c, rows.density + c, rows.liquid + c, rows.frozen + c};
            empty |= step_group(last, to, zm.deep, z, out.part + c) << c;
        }
        return empty;
    }

    // Fewer classes than a group: through a copy padded with empty classes, so that nothing
    // beyond the zone's classes is touched.
    alignas(16) float pad[6][kSnowClassLanes] = {};
    for (int i = 0; i < n; ++i) {
        pad[0][i] = rows.swe[i];
        pad[1][i] = rows.depth[i];
        pad[2][i] = rows.density[i];
        pad[3][i] = rows.liquid[i];
        pad[4][i] = rows.frozen[i];
        if (rows.new_snow != nullptr) pad[5][i] = rows.new_snow[i];
    }
    const V new_snow = _mm_load_ps(pad[5]);
    const V new_depth = rows.new_snow != nullptr ? mul(new_snow, z.new_depth_per_snow) : _mm_setzero_ps();
    const GroupValues g{_mm_load_ps(pad[0]), _mm_load_ps(pad[1]), _mm_load_ps(pad[2]),
                        _mm_load_ps(pad[3]), _mm_load_ps(pad[4]), new_snow, new_depth};
    const GroupRows to{pad[0], pad[1], pad[2], pad[3], pad[4]};
    empty = step_group(g, to, zm.deep, z, out.part);
    for (int i = 0; i < n; ++i) {
        rows.swe[i] = pad[0][i];
        rows.depth[i] = pad[1][i];
        rows.density[i] = pad[2][i];
        rows.liquid[i] = pad[3][i];
        rows.frozen[i] = pad[4][i];
    }
    return empty & ((1u << n) - 1u);
}

}  // namespace talven

#endif
