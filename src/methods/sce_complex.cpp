// One competitive evolution step of the shuffled complex evolution search on a sub-complex:
// the worst point is mirrored through the centroid of the others; when that is no better, the
// point halfway between centroid and worst point is tried; when that is no better either, a
// Gaussian point around the sub-complex's best point takes the worst point's place. "No better"
// is a value that is not at most the worst value: a run without value (NaN) is never taken, and a
// worst point without value compares with nothing, so only the Gaussian point replaces it.
#include "methods/sce_routines.hpp"

namespace talven {

void sce_evolve_complex(int N, int Q, Array2<float>& S, Array1<float>& SF, const Array1<float>& BL,
                        const Array1<float>& BU, const Array1<float>& XNSTD, int& evaluations, int maximum,
                        std::int32_t& RNG_SEED, ParameterVector& P_VAL, ParameterVector& P_LCSTR,
                        ParameterVector& P_UCSTR, ParameterVector& P_OPT, ParameterVector& P_MSTART) {
    Array1<float> SB = make_sce_point();
    Array1<float> SW = make_sce_point();
    Array1<float> CE = make_sce_point();
    Array1<float> SNEW = make_sce_point();

    const float share = 1.0f / static_cast<float>(Q - 1);
    for (int j = 1; j <= N; ++j) {
        SB(j) = S(1, j);
        SW(j) = S(Q, j);
        float sum = 0.0f;
        for (int r = 1; r <= Q - 1; ++r) sum = sum + S(r, j);
        CE(j) = sum * share;
    }
    const float worst = SF(Q);

    auto accept = [&](float f) {
        for (int j = 1; j <= N; ++j) S(Q, j) = SNEW(j);
        SF(Q) = f;
    };

    // Reflection; outside the bounds a Gaussian point around the best point stands in for it.
    for (int j = 1; j <= N; ++j) SNEW(j) = CE(j) + CE(j) - SW(j);
    if (sce_check_bounds(N, SNEW, BL, BU) == 1) sce_random_point(N, SCE_GAUSSIAN, RNG_SEED, SNEW, BL, BU, XNSTD, SB);
    float f = sce_evaluate_point(SNEW, evaluations, P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART);
    if (f <= worst) {
        accept(f);
        return;
    }
    if (evaluations >= maximum) return;

    // Contraction: halfway between the centroid and the worst point, inside the bounds.
    for (int j = 1; j <= N; ++j) SNEW(j) = CE(j) + 0.5f * (SW(j) - CE(j));
    f = sce_evaluate_point(SNEW, evaluations, P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART);
    if (f <= worst) {
        accept(f);
        return;
    }
    if (evaluations >= maximum) return;

    // Mutation: a Gaussian point around the best point, taken whatever its value.
    sce_random_point(N, SCE_GAUSSIAN, RNG_SEED, SNEW, BL, BU, XNSTD, SB);
    f = sce_evaluate_point(SNEW, evaluations, P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART);
    accept(f);
}

}  // namespace talven
