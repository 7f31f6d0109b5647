// The multi-objective particle swarm: the swarm moves as the single-objective one does, but a
// position is judged by its vector of transformed objective values. Every particle keeps a
// personal best; after every sweep (and after the last evaluation) the personal bests that no
// other dominates form the front, and every particle follows the front member nearest to its own
// personal best instead of a global best. At the end the front is listed and the user chooses
// the set that becomes the result.
#include <span>
#include <string_view>
#include <vector>

#include "calibration/monitor_file.hpp"
#include "control/console.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pareto_front_listing.hpp"
#include "methods/pso_swarm.hpp"
#include "methods/swarm_front.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

// The current values of particle j become its personal-best values, with whether its run was made.
void take_personal_best_values(SwarmFront& front, int j, bool run_made) {
    for (int k = 1; k <= front.K; ++k) {
        front.OF_P_M(j, k) = front.OF_X_M(j, k);
        front.OF_PV_M(j, k) = front.OF_XV_M(j, k);
    }
    front.NOT_RUN(j) = run_made ? 0 : 1;
}

// The listed front: every particle on the front, in particle order, with the statistic values
// and the position of its personal best; then the user's choice: any particle of the swarm, also
// one not listed, except a particle never evaluated, which has no personal best, and one whose
// personal best is a set the model was not run with, which the calibration could not run either.
int list_and_choose(const ParticleSwarm& swarm, const SwarmFront& front) {
    std::vector<FrontRow> rows;
    for (int i = 1; i <= front.M; ++i) {
        if (front.PARETO(i) != 1) continue;
        rows.push_back({i, std::span<const float>(&front.OF_PV_M(i, 1), static_cast<std::size_t>(front.K)),
                        std::span<const float>(&swarm.P(i, 1), static_cast<std::size_t>(swarm.N))});
    }
    list_pareto_front(rows);
    return ask_front_choice("IB", front.M, [&front](int ib) -> std::string_view {
        if (front.EVALUATED(ib) != 1) return "Error: this particle was never evaluated and has no personal best";
        if (front.NOT_RUN(ib) == 1) return "Error: the personal best of this particle is a run that was not made";
        return {};
    });
}

}  // namespace

void optimize_mopso(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                    int& OPT_MAXITER) {
    const int M = OPT_NPOP;
    check_particle_count(M, true);
    const float setting = OPT_SETTING;
    const int maxiter = OPT_MAXITER;
    ParticleSwarm swarm;
    start_swarm(swarm, M, P_VAL, P_LCSTR, P_UCSTR);
    SwarmFront front;
    start_swarm_front(front, M, OF_NUM);

    // Particle 1 is the start set with the values of the initial run; it is not run again.
    for (int k = 1; k <= front.K; ++k) {
        front.OF_X_M(1, k) = OF_TRA(k);
        front.OF_P_M(1, k) = OF_TRA(k);
        front.OF_XV_M(1, k) = OF_OPT(k);
        front.OF_PV_M(1, k) = OF_OPT(k);
    }
    front.EVALUATED(1) = 1;

    float w = setting;
    int previous = 1;
    OPT_ITER = 1;
    while (OPT_ITER <= maxiter) {
        const int j = next_particle(previous, M);
        if (OPT_ITER >= M) move_particle(swarm, j, front.PB(j), w);
        position_to_candidate(swarm, j, P_VAL);
        const bool run_made = evaluate_candidate(P_VAL, P_LCSTR, P_UCSTR, P_MSTART);
        write_monitor_row(j, P_VAL);

        for (int k = 1; k <= front.K; ++k) {
            front.OF_X_M(j, k) = OF_TRA(k);
            front.OF_XV_M(j, k) = OF_VAL(k);
        }
        if (OPT_ITER < M) {
            take_personal_best_values(front, j, run_made);
        } else if (improves_personal_best(front, j)) {
            take_personal_best_values(front, j, run_made);
            for (int i = 1; i <= swarm.N; ++i) swarm.P(j, i) = swarm.X(j, i);
        }
        front.EVALUATED(j) = 1;

        previous = j;
        if (j == M || OPT_ITER == maxiter) {
            filter_front(front);
            objective_ranges(front);
            choose_leaders(front);
            w = inertia_weight(setting, OPT_ITER, maxiter);
            previous = 0;
        }
        ++OPT_ITER;
    }

    if (OPT_ITER > maxiter) OPT_ITER = maxiter;
    write_end_of_optimization();
    console_and_monitor_line("moPSO optimization has reached maximum number of iterations.");
    // Without any evaluation the front is the start set alone.
    if (maxiter < 1) filter_front(front);

    const int IB = list_and_choose(swarm, front);
    for (int k = 1; k <= front.K; ++k) OF_OPT(k) = front.OF_PV_M(IB, k);
    for (int i = 1; i <= swarm.N; ++i) P_OPT(i) = swarm.P(IB, i);
    console_line("");
}

}  // namespace talven
