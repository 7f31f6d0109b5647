// The single-objective particle swarm: a global-best swarm whose inertia weight falls linearly
// with the evaluations. Particles are evaluated one at a time in particle order; a particle's
// personal best is updated right after its evaluation, the global best and the inertia weight
// only when the last particle of a sweep has been evaluated.
#include "calibration/monitor_file.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pso_swarm.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

void optimize_pso(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                  int& OPT_MAXITER) {
    const int M = OPT_NPOP;
    check_particle_count(M, false);
    ParticleSwarm swarm;
    const float setting = OPT_SETTING;
    const int maxiter = OPT_MAXITER;
    start_swarm(swarm, M, P_VAL, P_LCSTR, P_UCSTR);

    // Combined value of each particle's personal best; particle 1 is the start set, whose value
    // the initial run left in OFC_OPT.
    Array1<float> OF_P(Bounds{1, M});
    OF_P(1) = OFC_OPT;

    float w = setting;
    int g = 1;
    int previous = 1;
    OPT_ITER = 1;
    while (OPT_ITER <= maxiter) {
        const int j = next_particle(previous, M);
        // The first M - 1 evaluations are particles 2..M where they started.
        if (OPT_ITER >= M) move_particle(swarm, j, g, w);
        position_to_candidate(swarm, j, P_VAL);
        evaluate_weighted_candidate(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, j);

        if (OPT_ITER < M) {
            OF_P(j) = OFC_NEW;
        } else if (swarm_better(OFC_NEW, OF_P(j))) {
            OF_P(j) = OFC_NEW;
            for (int i = 1; i <= swarm.N; ++i) swarm.P(j, i) = swarm.X(j, i);
        }

        previous = j;
        if (j == M) {
            // The previous global best stays unless another particle is strictly better.
            for (int i = 1; i <= M; ++i)
                if (swarm_better(OF_P(i), OF_P(g))) g = i;
            w = inertia_weight(setting, OPT_ITER, maxiter);
            previous = 0;
        }
        ++OPT_ITER;
    }

    if (OPT_ITER > maxiter) OPT_ITER = maxiter;
    write_end_of_optimization();
    console_and_monitor_line("PSO optimization has reached maximum number of iterations.");
}

}  // namespace talven
