// Rosenbrock's method of rotating coordinates as a calibration method: the parameters are shifted
// into a search box whose lower bounds are 1, the search core proposes one trial at a time, every
// trial is evaluated by the model, and the search stops when the core has converged, when the
// recent objective values have settled within the accuracy setting, or after the maximum number
// of evaluations.
#include <algorithm>
#include <cmath>
#include <string>

#include "calibration/monitor_file.hpp"
#include "control/format.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/rosenbrock_search.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

constexpr int MAXVAR = 20;     // parameters this method accepts
constexpr int KEEP_LAST = 174;  // history of combined values: entries 0..174, newest first
constexpr float NUDGE_UP = 1.00001f;
constexpr float NUDGE_DOWN = 0.99999f;

// Start value of parameter I in the search box [G, H]. A start on its lower bound goes up by the
// factor 1.00001, one on its upper bound down by 0.99999, from where it maps. Where that point does
// not lie strictly inside the box (a box too narrow for the factor, a start that maps onto a bound
// without being on it, a start outside the bounds), the start is moved inside from the bound it
// passes: a value that maps on or below the lower bound 1 goes to the bound times 1.00001, one on
// or above the upper bound to the bound times 0.99999; if the box is too narrow for that, the middle.
float start_in_box(float value, float lower, float upper, float G, float H) {
    const float mapped = (value + 1.0f) - lower;
    float x = mapped;
    if (value == lower) {
        x = x * NUDGE_UP;
    } else if (value == upper) {
        x = x * NUDGE_DOWN;
    }
    if (x > G && x < H) return x;
    x = mapped;
    if (value == lower || !(x > G)) {
        x = std::max(x, G) * NUDGE_UP;
    } else if (value == upper || !(x < H)) {
        x = std::min(x, H) * NUDGE_DOWN;
    }
    if (!(x > G && x < H)) x = G + (H - G) * 0.5f;
    return x;
}

}  // namespace

void optimize_rosenbrock(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_STEP, PV& P_OPT, PV& P_MSTART,
                         float& OPT_SETTING, int& OPT_MAXITER) {
    const int N = P_NUM;
    const int n_vec = std::max(MAXVAR, N);
    Array1<float> X(Bounds{1, n_vec});
    Array1<float> G(Bounds{1, n_vec});
    Array1<float> H(Bounds{1, n_vec});
    Array1<float> AP(Bounds{1, n_vec});
    Array1<float> SDX(Bounds{1, n_vec});
    Array1<float> OF_KEEP(Bounds{0, KEEP_LAST});

    for (int I = 1; I <= N; ++I) {
        G(I) = 1.0f;
        H(I) = (P_UCSTR(I) - P_LCSTR(I)) + 1.0f;
        X(I) = start_in_box(P_VAL(I), P_LCSTR(I), P_UCSTR(I), G(I), H(I));
        AP(I) = (P_STEP(I) + X(I)) / X(I) - 1.0f;
    }

    bool first_call = true;
    float F = OFC_OPT;
    OF_KEEP(0) = OFC_OPT;
    int stages = 0;
    bool converged = false;
    OPT_ITER = 1;

    if (OPT_MAXITER < 1) {
        OPT_ITER = 0;
    } else {
        const int window = 3 * N;
        for (;;) {
            int stage_end = 0;
            int core_converged = 0;
            rosenbrock_search_step(N, X, G, H, AP, F, first_call, SDX, stage_end, core_converged);
            for (int I = 1; I <= N; ++I) P_VAL(I) = (SDX(I) - 1.0f) + P_LCSTR(I);

            evaluate_weighted_candidate(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART);
            F = OFC_NEW;

            if (stage_end == 1) {
                stages = stages + 1;
                console_and_monitor_line(" end of stage" + fmt::i(stages, 4));
            }

            for (int i = KEEP_LAST; i >= 1; --i) OF_KEEP(i) = OF_KEEP(i - 1);
            OF_KEEP(0) = OFC_NEW;

            // Accuracy window: the mean change of the combined value over the last 3 N
            // evaluations. A NaN mean never counts as settled.
            if (OPT_ITER >= window && window <= KEEP_LAST) {
                float sum = 0.0f;
                for (int i = 1; i <= window; ++i) sum = sum + std::abs(OF_KEEP(i - 1) - OF_KEEP(i));
                const float mean = sum / static_cast<float>(window);
                if (mean <= OPT_SETTING) {
                    converged = true;
                    break;
                }
            }
            if (core_converged == 2) {
                converged = true;
                break;
            }
            if (OPT_ITER < OPT_MAXITER) {
                OPT_ITER = OPT_ITER + 1;
            } else {
                break;
            }
        }
    }

    write_end_of_optimization();
    if (converged) {
        console_and_monitor_line(" Rosenbrock optimization has converged to optimum.");
    } else {
        console_and_monitor_line(std::string("Rosenbrock optimization has reached the ") +
                                 "maximum number of iterations.");
    }
}

}  // namespace talven
