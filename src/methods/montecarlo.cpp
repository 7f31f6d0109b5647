// Monte Carlo (also offered as moMC): parameter sets drawn uniformly between the bounds, each
// evaluated by one model run with its run file, the non-dominated sets kept in the Pareto
// archive; at the end the user chooses a set of the front, and its weighted combination of the
// transformed objectives becomes the best combined value.
#include <algorithm>
#include <cstdint>

#include "calibration/monitor_file.hpp"
#include "control/console.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/montecarlo_run_file.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pareto_archive.hpp"
#include "methods/random_numbers.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

void optimize_montecarlo(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, int& OPT_MAXITER) {
    // Every run writes a file into output/res, which the calibration found before its initial run.
    const int N = P_NUM;
    const int m = OPT_MAXITER;

    std::int32_t RNG_SEED = initial_random_seed(OPT_SEED);
    random_uniform(RNG_SEED);

    ParameterVector XLC = make_parameter_vector();
    ParameterVector XUC = make_parameter_vector();
    ParameterVector XNEW = make_parameter_vector();
    for (int i = 1; i <= N; ++i) {
        XLC(i) = P_LCSTR(i);
        XUC(i) = P_UCSTR(i);
    }

    ParetoArchive archive;
    pareto_start(archive, P_VAL, OF_OPT, OF_TRA);

    OPT_ITER = 1;
    while (OPT_ITER <= m) {
        for (int i = 1; i <= N; ++i) {
            const float u = random_uniform(RNG_SEED);
            XNEW(i) = (XUC(i) - XLC(i)) * u + XLC(i);
        }
        for (int i = 1; i <= N; ++i) P_VAL(i) = XNEW(i);
        evaluate_into_archive(archive, P_VAL, P_LCSTR, P_UCSTR, P_MSTART, write_montecarlo_run_file);
        write_monitor_row(archive.NSETS, P_VAL);
        if (archive.NSETS == MAXSETS) break;
        ++OPT_ITER;
    }
    OPT_ITER = std::min(OPT_ITER, m);

    write_end_of_optimization();
    if (OPT_ITER != m) {
        console_and_monitor_line(
            "Multi-objective Monte Carlo optimization terminated because the maximum number of points "
            "in the Pareto front was reached.");
    } else {
        console_and_monitor_line("Multi-objective Monte Carlo optimization has reached maximum number of iterations.");
    }

    // The chosen set's weighted combination, in the same terms as the initial run's.
    const int ISET = pareto_choose(archive, P_OPT);
    for (int k = 1; k <= OF_NUM; ++k) OF_TRA(k) = archive.of_tra(ISET, k);
    combine_objectives();
    OFC_OPT = OFC_NEW;
}

}  // namespace talven
