// moDDS: the dynamically dimensioned search move around a centre taken from the Pareto archive.
// While the archive holds fewer than three members the centre is a random member; from then on
// each iteration looks at the next objective in turn and takes the member nearest to a point drawn
// uniformly within that objective's range over the archive, so that the centres spread along the
// whole front. Candidates are judged by the archive alone; no weighted combination is formed.
#include "calibration/monitor_file.hpp"
#include "methods/dds_step.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/modds_centre.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pareto_archive.hpp"
#include "methods/random_numbers.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

void optimize_modds(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                    int& OPT_MAXITER) {
    DdsStep step(P_LCSTR, P_UCSTR, OPT_SETTING, OPT_MAXITER);
    const int N = step.N;
    const int m = OPT_MAXITER;
    ParameterVector X = make_parameter_vector();  // the centre of the candidate

    // Member 1 is the start set with the initial run's values.
    ParetoArchive archive;
    pareto_start(archive, P_VAL, OF_OPT, OF_TRA);

    OPT_ITER = 1;
    int k = 0;  // the objective of the last centre chosen by distance
    if (m <= 0) {
        OPT_ITER = m;
    } else {
        for (;;) {
            const int n = archive.NSETS;
            int centre;
            if (n < 3) {
                centre = modds_random_member(n, random_uniform(step.RNG_SEED));
            } else {
                k = (k == OF_NUM) ? 1 : k + 1;
                centre = modds_centre_for_objective(archive, k, random_uniform(step.RNG_SEED));
            }

            for (int I = 1; I <= N; ++I) X(I) = archive.x(centre, I);
            step.perturb(OPT_ITER, X);
            for (int I = 1; I <= N; ++I) P_VAL(I) = step.XNEW(I);
            evaluate_into_archive(archive, P_VAL, P_LCSTR, P_UCSTR, P_MSTART);
            write_monitor_row(archive.NSETS, P_VAL);
            if (archive.NSETS == MAXSETS || OPT_ITER >= m) break;
            ++OPT_ITER;
        }
    }

    write_end_of_optimization();
    if (OPT_ITER != m) {
        console_and_monitor_line(
            "Multi-objective DDS optimization terminated because the maximum number of points "
            "in the Pareto front was reached.");
    } else {
        console_and_monitor_line("Multi-objective DDS optimization has reached maximum number of iterations.");
    }
    pareto_choose(archive, P_OPT);
}

}  // namespace talven
