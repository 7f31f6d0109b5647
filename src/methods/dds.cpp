// Dynamically dimensioned search: a greedy random search around the best set so far. In every
// iteration each parameter is moved with a probability that falls from 1 in the first iteration
// to 0 in the last (at least one parameter always moves), by a Gaussian step scaled to its range;
// the candidate replaces the best set only when its combined objective value is smaller.
#include <string>

#include "calibration/monitor_file.hpp"
#include "methods/dds_step.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_dds(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                  int& OPT_MAXITER) {
    DdsStep step(P_LCSTR, P_UCSTR, OPT_SETTING, OPT_MAXITER);
    const int N = step.N;
    const int m = OPT_MAXITER;
    // X is the best set so far, the centre of every perturbation.
    ParameterVector X = make_parameter_vector();
    for (int I = 1; I <= N; ++I) X(I) = P_VAL(I);

    OPT_ITER = 1;
    if (m > 0) {
        for (OPT_ITER = 1; OPT_ITER <= m; ++OPT_ITER) {
            step.perturb(OPT_ITER, X);
            for (int I = 1; I <= N; ++I) P_VAL(I) = step.XNEW(I);
            if (evaluate_weighted_candidate(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART))
                for (int I = 1; I <= N; ++I) X(I) = P_VAL(I);
        }
    }

    OPT_ITER = m;
    write_end_of_optimization();
    console_and_monitor_line(std::string("DDS optimization has reached maximum ") + "number of iterations.");
}

}  // namespace talven
