// Multi-objective grid search: the grid of the single-objective grid search walked in the same
// order, every grid point evaluated without a weighted combination and taken into the Pareto
// archive; at the end the user chooses one set of the front.
#include <algorithm>
#include <string>

#include "calibration/monitor_file.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/parameter_grid.hpp"
#include "methods/pareto_archive.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

void optimize_modstep(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_STEP, PV& P_OPT, PV& P_MSTART,
                      int& OPT_MAXITER) {
    ParameterGrid grid;
    grid_start(grid, P_LCSTR, P_UCSTR, P_STEP);
    // The start set enters as member 1 with the values of the initial run, without a run.
    ParetoArchive archive;
    pareto_start(archive, P_VAL, OF_OPT, OF_TRA);
    OPT_ITER = 0;

    bool front_full = false;
    while (!grid.finished) {
        const int before = OPT_ITER;
        OPT_ITER = OPT_ITER + 1;
        if (before >= OPT_MAXITER) break;
        grid_point_values(grid, P_VAL);
        evaluate_into_archive(archive, P_VAL, P_LCSTR, P_UCSTR, P_MSTART);
        write_monitor_row(archive.NSETS, P_VAL);
        if (archive.NSETS == MAXSETS) {
            front_full = true;
            break;
        }
        grid_next(grid);
    }

    OPT_ITER = std::min(OPT_ITER, OPT_MAXITER);
    write_end_of_optimization();
    if (front_full) {
        console_and_monitor_line(std::string("Multi-objective DStep optimization ") +
                                 "terminated because the maximum number of points " +
                                 "in the Pareto front was reached.");
    } else if (OPT_ITER != OPT_MAXITER) {
        console_and_monitor_line(std::string("Multi-objective DStep optimization has ") + "finished all loops.");
    } else {
        console_and_monitor_line(std::string("Multi-objective DStep optimization has ") +
                                 "reached maximum number of iterations.");
    }
    pareto_choose(archive, P_OPT);
}

}  // namespace talven
