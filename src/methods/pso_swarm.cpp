/*
 * Sets up a swarm and moves its particles, with every random draw taken from the one state in
 * swarm.RNG_SEED. start_swarm must run before any other call, since it sizes the arrays and sets
 * the state that move_particle keeps drawing from. next_particle and inertia_weight keep no state.
 */
#include "methods/pso_swarm.hpp"

#include "control/console.hpp"
#include "control/stop.hpp"
#include "methods/random_numbers.hpp"

namespace talven {

void start_swarm(ParticleSwarm& swarm, int M, const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                 const ParameterVector& P_UCSTR) {
    const int N = P_NUM;
    swarm.M = M;
    swarm.N = N;
    swarm.RNG_SEED = initial_random_seed(OPT_SEED);
    // initial_random_seed never gives a positive seed, so this call rebuilds the generator's
    // shuffle table; the deviate it returns is discarded.
    random_uniform(swarm.RNG_SEED);

    swarm.XLC.allocate(Bounds{1, N});
    swarm.XUC.allocate(Bounds{1, N});
    swarm.X.allocate(Bounds{1, M}, Bounds{1, N});
    swarm.P.allocate(Bounds{1, M}, Bounds{1, N});
    swarm.V.allocate(Bounds{1, M}, Bounds{1, N});
    for (int i = 1; i <= N; ++i) {
        swarm.XLC(i) = P_LCSTR(i);
        swarm.XUC(i) = P_UCSTR(i);
    }

    // Particle 1 is the start set; the others start anywhere in the box.
    for (int i = 1; i <= N; ++i) {
        swarm.X(1, i) = P_VAL(i);
        swarm.P(1, i) = swarm.X(1, i);
    }
    for (int j = 2; j <= M; ++j) {
        for (int i = 1; i <= N; ++i) {
            const float u = random_uniform(swarm.RNG_SEED);
            swarm.X(j, i) = swarm.XLC(i) + (swarm.XUC(i) - swarm.XLC(i)) * u;
            swarm.P(j, i) = swarm.X(j, i);
        }
    }

    // Initial speed between 1 % and 10 % of the parameter's range, in either direction.
    for (int j = 1; j <= M; ++j) {
        for (int i = 1; i <= N; ++i) {
            const float u = random_uniform(swarm.RNG_SEED);
            float r = 2.0f * u - 1.0f;
            // u is at least 2^-31, so r lies in (-1, 1); a small r is pushed out to ±0.1. For
            // example, u = 0.52 gives r = 0.04, raised to 0.1, a speed of 1 % of the range.
            if (r > -0.1f && r < 0.1f) r = r >= 0.0f ? 0.1f : -0.1f;
            swarm.V(j, i) = r * 0.1f * (swarm.XUC(i) - swarm.XLC(i));
        }
    }
}

// After a sweep the caller passes 0, which gives particle 1.
int next_particle(int previous, int M) { return M == 1 ? 1 : previous + 1; }

float inertia_weight(float setting, int OPT_ITER, int maxiter) {
    const float step = 1.0f / static_cast<float>(maxiter);
    // For example, setting 0.9 and maxiter 100 at OPT_ITER 50 give 0.9 * (1 - 0.5) = 0.45, about 0
    // at the last evaluation.
    return setting * (1.0f - static_cast<float>(OPT_ITER) * step);
}

void move_particle(ParticleSwarm& swarm, int j, int leader, float w) {
    for (int i = 1; i <= swarm.N; ++i) {
        const float r1 = random_uniform(swarm.RNG_SEED);
        const float r2 = random_uniform(swarm.RNG_SEED);
        const float x = swarm.X(j, i);
        // r1 and r2 are drawn per parameter in that order, so reordering them changes every later
        // candidate.
        swarm.V(j, i) = ((swarm.P(j, i) - x) * r1 + (swarm.P(leader, i) - x) * r2) * 0.5f + swarm.V(j, i) * w;
        float moved = x + swarm.V(j, i);
        if (moved < swarm.XLC(i)) moved = swarm.XLC(i);
        if (moved > swarm.XUC(i)) moved = swarm.XUC(i);
        swarm.X(j, i) = moved;
    }
}

void position_to_candidate(const ParticleSwarm& swarm, int j, ParameterVector& P_VAL) {
    for (int i = 1; i <= swarm.N; ++i) P_VAL(i) = swarm.X(j, i);
}

void check_particle_count(int M, bool announce) {
    // A swarm of exactly MAXPARTICLES particles is accepted.
    if (M <= MAXPARTICLES) return;
    const char* message = "ERROR: Number of particles too large!";
    if (announce) free_line(message);
    wait_for_enter();
    stop_with_message(message);
}

}  // namespace talven
