// Grid search over the optimized parameters: every combination of the grid values is evaluated
// in the walk order until the grid is exhausted or the maximum number of evaluations is reached;
// the best combination is kept by the strict best-so-far rule.
#include <algorithm>
#include <string>

#include "calibration/monitor_file.hpp"
#include "control/console.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/parameter_grid.hpp"

namespace talven {

void optimize_dstep(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_STEP, PV& P_OPT, PV& P_MSTART,
                    int& OPT_MAXITER) {
    ParameterGrid grid;
    grid_start(grid, P_LCSTR, P_UCSTR, P_STEP);
    OPT_ITER = 0;

    while (!grid.finished) {
        const int before = OPT_ITER;
        OPT_ITER = OPT_ITER + 1;
        if (before >= OPT_MAXITER) break;
        grid_point_values(grid, P_VAL);
        evaluate_weighted_candidate(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART);
        grid_next(grid);
    }

    OPT_ITER = std::min(OPT_ITER, OPT_MAXITER);
    write_end_of_optimization();
    if (OPT_ITER < OPT_MAXITER) {
        console_line("DStep optimization has finished all loops.");
        monitor_line("DStep optimization has finished all loops");
    } else {
        console_and_monitor_line(std::string("DStep optimization has reached maximum ") +
                                 "number of iterations.");
    }
}

}  // namespace talven
