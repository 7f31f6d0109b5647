// The shuffled complex evolution method of the calibration: the start values and bounds of the
// optimized parameters are handed to the search with the method's fixed control values, and the
// end message says why the search stopped.
#include <cstdint>

#include "calibration/monitor_file.hpp"
#include "control/console.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/random_numbers.hpp"
#include "methods/sce_routines.hpp"

namespace talven {

void optimize_sce(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                  int& OPT_MAXITER) {
    // Seeding: a negative seed starts the generators afresh; the deviate drawn is not used.
    std::int32_t RNG_SEED = initial_random_seed(OPT_SEED);
    random_gaussian(RNG_SEED);

    const int N = P_NUM;
    Array1<float> A = make_sce_point();
    Array1<float> BL = make_sce_point();
    Array1<float> BU = make_sce_point();
    for (int j = 1; j <= N; ++j) {
        A(j) = P_VAL(j);
        BL(j) = P_LCSTR(j);
        BU(j) = P_UCSTR(j);
    }

    const int KSTOP = 5;            // loops over which the change of the best value is measured
    const float PECNTO = OPT_SETTING;
    const int NGS = OPT_NPOP;        // complexes
    const int M = 2 * N + 1;         // points per complex
    const int Q = N + 1;             // points per sub-complex
    const int steps = 2 * N + 1;     // evolution steps per complex and loop
    int end_code = 0;
    sce_search(A, BL, BU, N, OPT_MAXITER, KSTOP, PECNTO, RNG_SEED, NGS, M, Q, steps, end_code, P_VAL, P_LCSTR,
               P_UCSTR, P_OPT, P_MSTART);

    write_end_of_optimization();
    switch (end_code) {
        case SCE_END_MAXIMUM:
            console_and_monitor_line("SCE optimization has reached maximum number of iterations.");
            break;
        case SCE_END_NO_CHANGE:
            console_and_monitor_line(
                "SCE optimization terminated because the objective function did not change significantly anymore.");
            break;
        default:
            console_and_monitor_line("SCE optimization terminated because the population converged to an optimum.");
            break;
    }
}

}  // namespace talven
