/*
 * Keeps the front of a multi-objective particle swarm: the tables that start_swarm_front sizes are
 * filled by the caller, filter_front marks the personal bests no other dominates, objective_ranges
 * measures each objective over them, and choose_leaders points every evaluated particle to its
 * nearest front member. choose_leaders reads PARETO, OFMIN and OFMAX, so the filter and the ranges
 * must run first in each round.
 */
#include "methods/swarm_front.hpp"

#include "methods/pso_swarm.hpp"

namespace talven {

void start_swarm_front(SwarmFront& front, int M, int K) {
    front.M = M;
    front.K = K;
    front.OF_X_M.allocate(Bounds{1, M}, Bounds{1, K});
    front.OF_XV_M.allocate(Bounds{1, M}, Bounds{1, K});
    front.OF_P_M.allocate(Bounds{1, M}, Bounds{1, K});
    front.OF_PV_M.allocate(Bounds{1, M}, Bounds{1, K});
    front.EVALUATED.allocate(Bounds{1, M});
    front.NOT_RUN.allocate(Bounds{1, M});
    front.PARETO.allocate(Bounds{1, M});
    front.PB.allocate(Bounds{1, M});
    front.OFMIN.allocate(Bounds{1, K});
    front.OFMAX.allocate(Bounds{1, K});
    for (int j = 1; j <= M; ++j) front.PB(j) = j;
}

namespace {

// m no worse than i in every objective and better in at least one; `equal` tells whether the
// two are equal in every objective.
bool dominates(const SwarmFront& front, int m, int i, bool& equal) {
    bool better_somewhere = false;
    for (int k = 1; k <= front.K; ++k) {
        const float a = front.OF_P_M(m, k);
        const float b = front.OF_P_M(i, k);
        // One objective in which m is worse ends the test at once, with equal false, so the tie
        // rule in filter_front cannot apply.
        if (!swarm_no_worse(a, b)) {
            equal = false;
            return false;
        }
        if (swarm_better(a, b)) better_somewhere = true;
    }
    // Equal only when every objective passed swarm_no_worse without being better.
    equal = !better_somewhere;
    return better_somewhere;
}

}  // namespace

void filter_front(SwarmFront& front) {
    for (int i = 1; i <= front.M; ++i) {
        front.PARETO(i) = front.EVALUATED(i);
        if (front.EVALUATED(i) == 0) continue;
        for (int m = 1; m <= front.M; ++m) {
            if (m == i || front.EVALUATED(m) == 0) continue;
            bool equal = false;
            // Each particle is tested against every other on its own, so marking one particle
            // never changes the test of another.
            if (dominates(front, m, i, equal) || (equal && m < i)) {
                front.PARETO(i) = 0;
                break;
            }
        }
    }
}

void objective_ranges(SwarmFront& front) {
    for (int k = 1; k <= front.K; ++k) {
        bool any = false;
        float lo = 0.0f, hi = 0.0f;
        for (int i = 1; i <= front.M; ++i) {
            if (front.EVALUATED(i) == 0) continue;
            const float v = front.OF_P_M(i, k);
            // Only NaN differs from itself. An objective with no number keeps 0 and 0, and
            // choose_leaders then skips it.
            if (v != v) continue;
            if (!any || v < lo) lo = v;
            if (!any || v > hi) hi = v;
            any = true;
        }
        front.OFMIN(k) = lo;
        front.OFMAX(k) = hi;
    }
}

void choose_leaders(SwarmFront& front) {
    for (int i = 1; i <= front.M; ++i) {
        if (front.EVALUATED(i) == 0) continue;
        // A front member farther than 999999 is never taken, and the particle keeps its old
        // leader.
        float dmin = 999999.0f;
        for (int m = 1; m <= front.M; ++m) {
            if (front.PARETO(m) != 1) continue;
            float d = 0.0f;
            for (int k = 1; k <= front.K; ++k) {
                const float range = front.OFMAX(k) - front.OFMIN(k);
                if (front.OFMAX(k) <= front.OFMIN(k)) continue;
                const float t = (front.OF_P_M(i, k) - front.OF_P_M(m, k)) / range;
                d = d + t * t;
            }
            if (d <= dmin) {
                front.PB(i) = m;
                dmin = d;
            }
        }
    }
}

bool improves_personal_best(const SwarmFront& front, int j) {
    // One better objective is enough, even if all the others got worse.
    for (int k = 1; k <= front.K; ++k)
        if (swarm_better(front.OF_X_M(j, k), front.OF_P_M(j, k))) return true;
    return false;
}

}  // namespace talven
