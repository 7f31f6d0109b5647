/*
 * Builds each DDS candidate: the constructor reseeds the generators and copies the bounds, then
 * perturb, called once per iteration with a rising iteration number, draws which parameters move
 * and steps them.
 */
#include "methods/dds_step.hpp"

#include <cmath>

#include "methods/dds_reflection.hpp"
#include "methods/random_numbers.hpp"

namespace talven {

DdsStep::DdsStep(const ParameterVector& P_LCSTR, const ParameterVector& P_UCSTR, float OPT_SETTING, int OPT_MAXITER)
    : N(P_NUM), r(OPT_SETTING), c(0.0f), RNG_SEED(initial_random_seed(OPT_SEED)) {
    random_gaussian(RNG_SEED);
    for (int I = 1; I <= N; ++I) {
        XLC(I) = P_LCSTR(I);
        XUC(I) = P_UCSTR(I);
    }
    // For m = 1 this is 1/0 = +inf, and the probability of a move NaN: no parameter passes the
    // draw and the single-parameter rule moves one.
    if (OPT_MAXITER > 0) c = 1.0f / std::log(static_cast<float>(OPT_MAXITER));
}

void DdsStep::perturb(int iteration, const ParameterVector& X) {
    // With m = 100: iteration 1 gives P = 1, iteration 100 gives P = 0.
    const float P = 1.0f - std::log(static_cast<float>(iteration)) * c;
    int moved = 0;
    for (int I = 1; I <= N; ++I) {
        const float u = random_uniform(RNG_SEED);
        XUSE(I) = (P >= u) ? 1 : 0;
        moved += XUSE(I);
    }
    if (moved == 0) {
        const float u = random_uniform(RNG_SEED);
        // J = floor(N * u) + 1, e.g. N = 4, u = 0.6 gives 3; the clamp keeps J at most N.
        int J = static_cast<int>(static_cast<float>(N) * u + 1.0f);
        if (J > N) J = N;
        XUSE(J) = 1;
    }
    for (int I = 1; I <= N; ++I) {
        if (XUSE(I) == 0) {
            XNEW(I) = X(I);
        } else {
            const float g = random_gaussian(RNG_SEED);
            XNEW(I) = dds_reflect(((g * r) * (XUC(I) - XLC(I))) + X(I), XLC(I), XUC(I));
        }
    }
}

}  // namespace talven
