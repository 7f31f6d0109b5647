#include "model/routing.hpp"

#include <cmath>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "control/zone_positions.hpp"
#include "model/kept_exp.hpp"

namespace talven {

namespace {

constexpr float kPerHour = 3600.0f;           // m3/s -> m3/h
constexpr float kPerSecond = 0.00027777778f;  // m3/h -> m3/s
constexpr float kMmKm2 = 1000.00006f;         // mm over km2 -> m3 (the float just above 1000)
constexpr float kNoReservoir = 0.001f;        // storage constants up to this value mean no reservoir
constexpr float kDiversionOff = 99998.0f;     // diversion threshold and limit of a switched-off diversion

// Course of the upstream inflow within a step: value A at the start, B at the break time tb,
// slope s1 before and s2 after the break (m3/h per hour). Every shape keeps the mean U.
struct Hydrograph {
    float tb;
    float A;
    float B;
    float s1;
    float s2;
};

// Picks the shape from the start value S, end value E, mean U and midpoint M of the upstream
// inflow (m3/h); the first matching shape wins. mean_twice_minus_mid is the break value of the
// peak-or-trough shape, formed from the stored mean inflow.
Hydrograph upstream_hydrograph(float S, float E, float U, float M, float mean_twice_minus_mid, float rdt) {
    Hydrograph h;
    if ((S < M && M < U && U < E) || (E < U && U < M && M < S)) {
        // ramp from S to E, then flat at E
        h.tb = 2.0f * rdt * (U - E) / (S - E);
        h.A = S;
        h.B = E;
        h.s1 = (E - S) / h.tb;
        h.s2 = 0.0f;
    } else if ((S < U && U < M && M < E) || (E < M && M < U && U < S)) {
        // flat at S, then ramp from S to E
        h.tb = 2.0f * rdt * (U - M) / (S - E);
        h.A = S;
        h.B = S;
        h.s1 = 0.0f;
        h.s2 = (E - S) / (rdt - h.tb);
    } else if (mean_twice_minus_mid > 0.0f) {
        // peak or trough at mid-step
        h.tb = rdt * 0.5f;
        h.A = S;
        h.B = mean_twice_minus_mid;
        h.s1 = (h.B - S) / h.tb;
        h.s2 = (E - h.B) / (rdt - h.tb);
    } else {
        // constant at the mean
        h.tb = rdt;
        h.A = U;
        h.B = U;
        h.s1 = 0.0f;
        h.s2 = 0.0f;
    }
    return h;
}

// The exponentials of the three segments of a zone's routing reservoir at its last step.
struct ZoneRoutingExps {
    KeptExpF segment[3];
};
Array2<ZoneRoutingExps> KEPT_EXP_ROUTING{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};

// Storage of a linear reservoir with storage constant K after a segment of length d whose inflow
// starts at I and changes with slope s, starting from storage W (the model's segment scheme).
// The exponential of the segment comes from `kept`, the zone's exponential of that segment at the
// last step: the segments keep their lengths while the zone's upstream inflow keeps its shape.
inline float storage_after_segment(float W, float I, float s, float d, float K, KeptExpF& kept) {
    const float IK = I * K;
    return IK + s * (d * d) / (d / K + 1.0f) + (W - IK) * kept(-d / K);
}

// Hands the outflow Q (m3/s) of the zone to its downstream zone, less the diverted share, which
// goes to the diversion target; O_end is the outflow at the end of the step (m3/h). z, r and zp
// are the zone's entries in the zone arrays, the routing arrays and the zone parameter vectors.
// Inconsistent diversion settings of the zone are switched off for good.
void pass_downstream(const ZoneRow& z, const RoutingRow& r, const ZoneVectorRow& zp, float O_end) {
    float& lower = zp(QDIV_LT_B);
    float& upper = zp(QDIV_UT_B);
    float& ratio = zp(QDIV_RATIO_B);
    if (lower > upper) {
        lower = kDiversionOff;
        upper = kDiversionOff;
        ratio = 0.0f;
    }
    if (ratio > 1.0f) {
        lower = kDiversionOff;
        upper = kDiversionOff;
        ratio = 0.0f;
    }

    const float Q = r(QAB4ZON_T);
    const int target_nz = zp(TONZ_DIV_B);
    const int target_nb = z(TONB_DIV_B);
    const int target_iz = z(TOIZ_DIV_B);
    // A target the topology did not resolve to a zone is no target: nothing is diverted.
    const bool diverts = target_nz != 0 && target_nb > 0 && target_iz > 0;
    float D = 0.0f;
    if (diverts) {
        D = (Q - lower) * ratio;
        if (D > upper) D = upper;
        if (!(D >= 0.0f)) D = 0.0f;
        const ZoneVectorRow target(target_nz);
        target(QDIV_T_N) = D;
    }

    const RoutingRow down(z(TONB_B), z(TOIZ_B));
    down(QZU4ZON_T) += Q - D;
    r(QAB4ZON_T) = Q - D;
    if (diverts) RoutingRow(target_nb, target_iz)(QZU4ZON_T) += D;

    const float O_end_s = O_end * kPerSecond;
    down(QZU4ZONEND_T) += O_end_s - D;
    if (diverts && D > 0.0f) RoutingRow(target_nb, target_iz)(QZU4ZONEND_T) += D;
}

}  // namespace

void clear_routing_inflows() {
    for (int k = 1; k <= ZONE_COUNT; ++k) {
        const ZoneVectorRow entry(k);
        const int NB = entry(NB_NZ);
        const int IZ = entry(IZ_NZ);
        if (NB < 1 || NB > NB_COUNT || IZ < 1 || IZ > IZONE_B(NB)) continue;
        const RoutingRow r(NB, IZ);
        r(QZU4ZON_T) = 0.0f;
        r(QZU4ZONEND_T) = 0.0f;
    }
}

void route_subbasin(int NB, int ND, const Array2<float>& QAB) {
    const int zones = IZONE_B(NB);
    if (zones <= 0) return;  // a subbasin number without zones has nothing to route

    const float rdt = RDT(ND);
    const float area_factor = EZFL_B(NB);
    const float area_divisor = DFGEB_B(NB) * rdt;
    const float lag = TAB5_B(NB);  // lag of the own runoff (h), one for the whole subbasin

    for (int q = 1; q <= zones; ++q) {
        const int IZ = ZoneRow(NB, q)(IZ_Q);  // the zone of routing rank q
        const ZoneRow z(NB, IZ);
        const RoutingRow r(NB, IZ);
        const ZoneVectorRow zp(z(NZ_B));

        if (ND == 1) r(QABOLD) = 0.0f;
        const float qabold = r(QABOLD);

        // upstream inflow (m3/h): mean, start and end of the step
        const float U = r(QZU4ZON_T) * kPerHour;
        const float S = r(QZU4ZONSTART_T) * kPerHour;
        const float E = r(QZU4ZONEND_T) * kPerHour;
        const float M = (E + S) * 0.5f;

        // own runoff of the zone (m3/h)
        const float P = z(QAB) * kMmKm2 * zp(DFZON_B) * area_factor / area_divisor;

        const float K = zp(TAB4_B);
        float O_end;  // outflow at the end of the step (m3/h)
        if (K <= kNoReservoir) {
            const float O = U + P;
            r(QAB4ZON_T) = O * kPerSecond;
            O_end = O;
        } else {
            const float W0 = r(BW4ZON_B);

            float L = lag;
            if (L > rdt) L = rdt;
            if (L < 0.0f) L = 0.0f;

            const Hydrograph h = upstream_hydrograph(S, E, U, M, r(QZU4ZON_T) * 7200.0f - M, rdt);

            // three segments cut at the lag and the break; before the lag has passed the own
            // runoff of the previous step enters, after it that of this step
            float W = W0;
            KeptExpF* const kept = z(KEPT_EXP_ROUTING).segment;
            if (L <= h.tb) {
                W = storage_after_segment(W, qabold + h.A, h.s1, L, K, kept[0]);
                W = storage_after_segment(W, h.A + P, h.s1, h.tb - L, K, kept[1]);
                W = storage_after_segment(W, h.B + P, h.s2, rdt - h.tb, K, kept[2]);
            } else {
                W = storage_after_segment(W, qabold + h.A, h.s1, h.tb, K, kept[0]);
                W = storage_after_segment(W, qabold + h.B, h.s2, L - h.tb, K, kept[1]);
                W = storage_after_segment(W, h.B + P, h.s2, rdt - L, K, kept[2]);
            }

            // mean outflow by the water balance of the step
            r(QAB4ZON_T) = ((1.0f - L / rdt) * P + (W0 - W) / rdt + U + qabold * L / rdt) * kPerSecond;
            O_end = W / K;
            r(BW4ZON_B) = W;
        }

        r(QZU4ZONSTART_T) = r(QZU4ZONEND_T);
        r(QABOLD) = P;

        if (z(TONB_B) > 0) pass_downstream(z, r, zp, O_end);
    }

    QSIM_T(NB, ND) = QAB4ZON_T(NB, IZ_Q(NB, zones));
}

}  // namespace talven
