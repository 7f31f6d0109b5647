// Points of the shuffled complex evolution search: random points within the parameter bounds,
// the bounds test, and the evaluation of a point by one model run.
#include "methods/evaluation_chain.hpp"
#include "methods/random_numbers.hpp"
#include "methods/sce_routines.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

Array1<float> make_sce_point() { return Array1<float>(Bounds{1, SCE_MAXPAR}); }

Array2<float> make_sce_table() { return Array2<float>(Bounds{1, SCE_MAXPOINT}, Bounds{1, SCE_MAXPAR}); }

int sce_check_bounds(int N, const Array1<float>& X, const Array1<float>& BL, const Array1<float>& BU) {
    for (int j = 1; j <= N; ++j)
        if (BL(j) > X(j) || X(j) > BU(j)) return 1;
    return 0;
}

void sce_random_point(int N, int distribution, std::int32_t& RNG_SEED, Array1<float>& X, const Array1<float>& BL,
                      const Array1<float>& BU, const Array1<float>& STD, const Array1<float>& XI) {
    bool clamped = false;
    do {
        for (int j = 1; j <= N; ++j) {
            for (int draw = 1;; ++draw) {
                const float r = distribution == SCE_UNIFORM ? random_uniform(RNG_SEED) : random_gaussian(RNG_SEED);
                X(j) = (BU(j) - BL(j)) * (r * STD(j)) + XI(j);
                if (BL(j) <= X(j) && X(j) <= BU(j)) break;
                if (draw == SCE_MAX_DRAWS) {
                    // Bounds so wide that their difference overflows, or a focal point that is
                    // not a number, would keep every draw outside: the value is taken clamped
                    // (a value that is not a number goes to the lower bound).
                    X(j) = X(j) > BU(j) ? BU(j) : BL(j);
                    clamped = true;
                    break;
                }
            }
        }
    } while (!clamped && sce_check_bounds(N, X, BL, BU) == 1);
}

float sce_evaluate_point(const Array1<float>& point, int& evaluations, ParameterVector& P_VAL,
                         ParameterVector& P_LCSTR, ParameterVector& P_UCSTR, ParameterVector& P_OPT,
                         ParameterVector& P_MSTART) {
    for (int i = 1; i <= P_NUM; ++i) P_VAL(i) = point(i);
    evaluations = evaluations + 1;
    OPT_ITER = evaluations;
    evaluate_weighted_candidate(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART);
    return OFC_NEW;
}

}  // namespace talven
