#pragma once
// The front of the multi-objective swarm: the personal bests of the particles that no other
// particle's personal best dominates, the range of every objective over the personal bests and
// the leader of every particle (the front member nearest to its personal best). Only particles
// that have objective values (the start set, and every particle once evaluated) take part.
#include "control/indexed_array.hpp"

namespace talven {

struct SwarmFront {
    int M = 0;                  // particles
    int K = 0;                  // objectives
    Array2<float> OF_X_M;       // (1:M, 1:K) transformed values of the last evaluated position
    Array2<float> OF_XV_M;      // (1:M, 1:K) statistic values of that position
    Array2<float> OF_P_M;       // (1:M, 1:K) transformed values of the personal best
    Array2<float> OF_PV_M;      // (1:M, 1:K) statistic values of the personal best
    Array1<int> EVALUATED;      // (1:M) 1 once the particle has values
    Array1<int> NOT_RUN;        // (1:M) 1 while the personal best is a set the model was not run with
    Array1<int> PARETO;         // (1:M) 1 when the personal best is on the front
    Array1<int> PB;             // (1:M) leader: the particle whose personal best guides it
    Array1<float> OFMIN, OFMAX; // (1:K) range of every objective over the personal bests
};

// Sizes every table to M particles and K objectives; every particle its own leader, none on the
// front, none evaluated, none with a personal best not run.
void start_swarm_front(SwarmFront& front, int M, int K);

// Front filter: particle i is on the front when it has values and no other particle with values
// dominates it (no worse in every objective and better in at least one); of particles with equal
// values in every objective only the lowest-numbered stays. A NaN value counts as worse than any
// number and equal to another NaN.
void filter_front(SwarmFront& front);

// OFMIN and OFMAX of every objective over the personal bests of all particles with values, front
// members or not (NaN values left out).
void objective_ranges(SwarmFront& front);

// Leader of every particle with values: the front member at the smallest distance, the sum of the
// squared differences of the personal bests scaled by each objective's range (an objective
// without range adds nothing); of equal distances the highest-numbered member. With an empty
// front a leader stays as it was.
void choose_leaders(SwarmFront& front);

// True when the personal best of particle j is to be replaced by its last evaluated position:
// better in at least one objective (a number below the old value, or a number where it was NaN).
bool improves_personal_best(const SwarmFront& front, int j);

}  // namespace talven
