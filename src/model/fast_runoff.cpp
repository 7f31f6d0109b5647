#include "model/fast_runoff.hpp"

#include <algorithm>
#include <cmath>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "control/zone_positions.hpp"

namespace talven {

// The upper reservoir receives the soil recharge at a constant rate q over the step, percolates
// B/TVS1 into the interflow reservoir and, above the threshold H, releases surface runoff
// (B - H)/TAB1. The storage equation is solved exactly over the step in two phases, split at the
// moment the storage crosses the threshold (at most once per step). 32-bit arithmetic throughout.
void compute_fast_runoff(int NB, int IZ, int ND) {
    const ZoneRow z(NB, IZ);
    const float qvs0 = z(QVS0ZON_B);

    if (z(WATERBODY_B) == 1) {
        // A water body passes the whole recharge (also a negative one) on as surface runoff.
        z(QAB1ZON_B) = qvs0;
        z(QVS1ZON_B) = 0.0f;
        return;
    }

    const ZoneParameterRow zp(z(NZ_B));
    const float tvs1 = zp(TVS1_B);
    if (tvs1 <= 1e-5f) {
        // No percolation time: all recharge percolates at once.
        z(QAB1ZON_B) = 0.0f;
        z(QVS1ZON_B) = qvs0;
        return;
    }

    const float tab1 = zp(TAB1_B);
    const float T = RDT(ND);
    const float k1 = 1.0f / tab1;
    const float k2 = 1.0f / tvs1;
    const float K = k2 + k1;
    const float q = qvs0 / T;
    const float H = zp(H1_B);
    const float B0 = z(BW1ZON_B);
    const float A = k1 * H + q;  // above the threshold the storage tends to A/K

    float runoff;
    float perc;
    if (B0 > H) {
        // Starts above the threshold; falls to it only if the inflow cannot hold it there.
        float tc = T;
        if (!(H * k2 <= q)) tc = std::min(-std::log(std::max((A - H * K) / (A - B0 * K), 1e-6f)) / K, T);
        const float E1 = std::exp(-K * tc);
        const float R1 =
            ((A * tc) / (K * tab1) - (H * tc) / tab1) - ((1.0f - E1) * (A - B0 * K)) / ((K * K) * tab1);
        const float P1 = (A * tc) / (K * tvs1) - ((1.0f - E1) * (A - B0 * K)) / ((K * K) * tvs1);
        float P2 = 0.0f;
        if (T - tc > 0.0f) {
            const float E2 = std::exp(-(T - tc) / tvs1);
            P2 = (1.0f - E2) * (((B0 + (tc - tvs1) * q) - P1) - R1) + (T - tc) * q;
        }
        runoff = R1;
        perc = P1 + P2;
    } else {
        // Starts at or below the threshold; rises above it only if the inflow can lift it there.
        float tc = T;
        if (!(q <= H * k2)) tc = std::min(std::log((q - B0 / tvs1) / (q - H * k2)) * tvs1, T);
        const float E1 = std::exp(-tc / tvs1);
        const float P1 = (tc * q) - (1.0f - E1) * ((q * tvs1) - B0);
        float R2 = 0.0f;
        float P2 = 0.0f;
        if (T - tc > 0.0f) {
            const float B1 = (1.0f - E1) * ((q * tvs1) - B0) + B0;  // storage at the crossing
            const float E2 = std::exp(-K * (T - tc));
            R2 = (((T - tc) * A) / (K * tab1) - (H * (T - tc)) / tab1) -
                 ((1.0f - E2) * (A - B1 * K)) / ((K * K) * tab1);
            P2 = ((T - tc) * A) / (K * tvs1) - ((1.0f - E2) * (A - B1 * K)) / ((K * K) * tvs1);
        }
        runoff = R2;
        perc = P1 + P2;
    }

    z(QAB1ZON_B) = runoff;
    z(QVS1ZON_B) = perc;
    z(BW1ZON_B) = (qvs0 + z(BW1ZON_B)) - (runoff + perc);
}

}  // namespace talven
