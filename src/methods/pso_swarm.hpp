#pragma once
// The particle swarm shared by the single- and the multi-objective swarm methods: the start of
// the swarm (seeding, bounds, the start set as particle 1, random positions and velocities), the
// order in which particles are evaluated, the inertia weight that falls with the evaluations and
// the move of one particle. Every number is 32-bit and the random numbers are drawn in one stream
// in a fixed order, so a call with the same seed setting repeats the same candidates.
#include <cstdint>

#include "calibration/calibration_data.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// Most particles a swarm may have.
inline constexpr int MAXPARTICLES = 1000;

struct ParticleSwarm {
    int M = 0;                   // particles
    int N = 0;                   // optimized parameters
    Array1<float> XLC, XUC;      // (1:N) lower and upper constraint, copied at the start
    Array2<float> X, P, V;       // (1:M, 1:N) position, personal-best position, velocity
    std::int32_t RNG_SEED = 0;   // state of the uniform generator for the whole call
};

// Seeds the uniform generator from OPT_SEED (one discarded call), copies the bounds, takes the
// start set P_VAL as particle 1, draws the positions of particles 2..M (particle by particle,
// parameter by parameter) and then the velocities of particles 1..M. Every personal best starts
// at the particle's position. N is P_NUM.
void start_swarm(ParticleSwarm& swarm, int M, const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                 const ParameterVector& P_UCSTR);

// Comparison of objective values in the swarm: `candidate` is better than `incumbent` when it is
// a number below it, or a number where the incumbent is NaN. An undefined value never leads, and
// a particle whose earlier value was undefined still takes a defined one.
inline bool swarm_better(float candidate, float incumbent) {
    return candidate == candidate && (incumbent != incumbent || candidate < incumbent);
}
// `a` no worse than `b` under the same comparison (a NaN is worse than any number, equal to NaN).
inline bool swarm_no_worse(float a, float b) { return b != b || (a == a && a <= b); }

// The particle evaluated after `previous`: the next one, or always 1 in a swarm of one.
int next_particle(int previous, int M);

// Inertia weight after evaluation OPT_ITER of maxiter: setting * (1 - OPT_ITER * (1 / maxiter)).
float inertia_weight(float setting, int OPT_ITER, int maxiter);

// Moves particle j toward its own personal best and that of particle `leader` (the global best or
// the particle's leader): per parameter two uniform draws, the new velocity, the new position,
// then the position kept inside the bounds. The velocity keeps its value when the position is
// held on a bound.
void move_particle(ParticleSwarm& swarm, int j, int leader, float w);

// The position of particle j into P_VAL(1..N).
void position_to_candidate(const ParticleSwarm& swarm, int j, ParameterVector& P_VAL);

// Stops the program when M exceeds the capacity of a swarm: the message on the console first when
// `announce` is set, then one console line is read, then the message on standard error.
void check_particle_count(int M, bool announce);

}  // namespace talven
