// moDDS: the dimensionally dynamic search move around a centre taken from the Pareto archive.
// While the archive holds fewer than three members the centre is a random member; from then on
// each iteration looks at the next objective in turn and takes the member nearest to a point drawn
// uniformly within that objective's range over the archive, so that the centres spread along the
// whole front. Candidates are judged by the archive alone; no weighted combination is formed.
#include <cmath>
#include <cstdint>

#include "calibration/monitor_file.hpp"
#include "methods/dds_reflection.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/modds_centre.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pareto_archive.hpp"
#include "methods/random_numbers.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

void optimize_modds(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                    int& OPT_MAXITER) {
    // One discarded Gaussian call with the negative seed restarts both generators.
    std::int32_t RNG_SEED = initial_random_seed(OPT_SEED);
    random_gaussian(RNG_SEED);

    const int N = P_NUM;
    const int m = OPT_MAXITER;
    const float r = OPT_SETTING;
    ParameterVector XLC = make_parameter_vector();
    ParameterVector XUC = make_parameter_vector();
    ParameterVector XNEW = make_parameter_vector();
    Array1<int> XUSE(Bounds{1, MAXPARAM});
    for (int I = 1; I <= N; ++I) {
        XLC(I) = P_LCSTR(I);
        XUC(I) = P_UCSTR(I);
    }

    // Member 1 is the start set with the initial run's values.
    ParetoArchive archive;
    pareto_start(archive, P_VAL, OF_OPT, OF_TRA);

    OPT_ITER = 1;
    int k = 0;  // the objective of the last centre chosen by distance
    if (m <= 0) {
        OPT_ITER = m;
    } else {
        // For m = 1 this is 1/0 = +inf and the probability below NaN: no parameter passes the
        // draw and the single-parameter rule moves one.
        const float c = 1.0f / std::log(static_cast<float>(m));
        for (;;) {
            const int n = archive.NSETS;
            int centre;
            if (n < 3) {
                centre = modds_random_member(n, random_uniform(RNG_SEED));
            } else {
                k = (k == OF_NUM) ? 1 : k + 1;
                centre = modds_centre_for_objective(archive, k, random_uniform(RNG_SEED));
            }

            const float P = 1.0f - std::log(static_cast<float>(OPT_ITER)) * c;
            int moved = 0;
            for (int I = 1; I <= N; ++I) {
                const float u = random_uniform(RNG_SEED);
                XUSE(I) = (P >= u) ? 1 : 0;
                moved += XUSE(I);
            }
            if (moved == 0) XUSE(modds_random_member(N, random_uniform(RNG_SEED))) = 1;
            for (int I = 1; I <= N; ++I) {
                const float x = archive.x(centre, I);
                if (XUSE(I) == 0) {
                    XNEW(I) = x;
                } else {
                    const float g = random_gaussian(RNG_SEED);
                    XNEW(I) = dds_reflect(((g * r) * (XUC(I) - XLC(I))) + x, XLC(I), XUC(I));
                }
            }

            for (int I = 1; I <= N; ++I) P_VAL(I) = XNEW(I);
            evaluate_candidate(P_VAL, P_LCSTR, P_UCSTR, P_MSTART);
            pareto_insert(archive, P_VAL, OF_VAL, OF_TRA);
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
