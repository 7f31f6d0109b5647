// Dynamically dimensioned search: a greedy random search around the best set so far. In every
// iteration each parameter is moved with a probability that falls from 1 in the first iteration
// to 0 in the last (at least one parameter always moves), by a Gaussian step scaled to its range;
// the candidate replaces the best set only when its combined objective value is smaller.
#include <cmath>
#include <cstdint>
#include <string>

#include "calibration/monitor_file.hpp"
#include "methods/dds_reflection.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/random_numbers.hpp"

namespace talven {

void optimize_dds(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                  int& OPT_MAXITER) {
    // One discarded Gaussian call with the negative seed restarts both generators.
    std::int32_t RNG_SEED = initial_random_seed(OPT_SEED);
    random_gaussian(RNG_SEED);

    const int N = P_NUM;
    const int m = OPT_MAXITER;
    const float r = OPT_SETTING;
    // X is the best set so far, the centre of every perturbation.
    ParameterVector X = make_parameter_vector();
    ParameterVector XLC = make_parameter_vector();
    ParameterVector XUC = make_parameter_vector();
    ParameterVector XNEW = make_parameter_vector();
    Array1<int> XUSE(Bounds{1, MAXPARAM});
    for (int I = 1; I <= N; ++I) {
        X(I) = P_VAL(I);
        XLC(I) = P_LCSTR(I);
        XUC(I) = P_UCSTR(I);
    }

    OPT_ITER = 1;
    if (m > 0) {
        // For m = 1 this is 1/0 = +inf, and the probability below is NaN: no parameter passes
        // the draw and the single-parameter rule moves one.
        const float c = 1.0f / std::log(static_cast<float>(m));
        for (OPT_ITER = 1; OPT_ITER <= m; ++OPT_ITER) {
            const float P = 1.0f - std::log(static_cast<float>(OPT_ITER)) * c;
            int moved = 0;
            for (int I = 1; I <= N; ++I) {
                const float u = random_uniform(RNG_SEED);
                XUSE(I) = (P >= u) ? 1 : 0;
                moved += XUSE(I);
            }
            if (moved == 0) {
                const float u = random_uniform(RNG_SEED);
                int J = static_cast<int>(static_cast<float>(N) * u + 1.0f);
                if (J > N) J = N;
                XUSE(J) = 1;
            }
            for (int I = 1; I <= N; ++I) {
                if (XUSE(I) == 0) {
                    XNEW(I) = X(I);
                } else {
                    const float g = random_gaussian(RNG_SEED);
                    XNEW(I) = ((g * r) * (XUC(I) - XLC(I))) + X(I);
                    XNEW(I) = dds_reflect(XNEW(I), XLC(I), XUC(I));
                }
            }
            for (int I = 1; I <= N; ++I) P_VAL(I) = XNEW(I);
            if (evaluate_weighted_candidate(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART))
                for (int I = 1; I <= N; ++I) X(I) = P_VAL(I);
        }
    }

    OPT_ITER = m;
    write_end_of_optimization();
    console_and_monitor_line(std::string("DDS optimization has reached maximum ") + "number of iterations.");
}

}  // namespace talven
