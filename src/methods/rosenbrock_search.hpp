#pragma once
// Rosenbrock's method of rotating coordinates, driven by reverse communication: the search never
// evaluates the objective itself. Every call receives the objective value of the trial point it
// returned last, moves the search on and returns the next trial point.
//
// The search moves along N orthonormal directions; a success (a strictly lower value) triples the
// step of its direction, a failure (an equal or higher value, or NaN) reverses and halves it. A
// stage ends when every direction has succeeded and then failed at least twice; the directions
// are then rotated toward the progress of the stage. The variables are scaled at every (re)start
// so that the (re)start point is (1, ..., 1); trial points must lie strictly inside the bounds.
// A stage in which every direction is stuck leads to a restart with fresh steps or to convergence.
//
// The search state is program-wide and serves one optimization at a time; the first-call flag
// starts it afresh.
#include "control/indexed_array.hpp"

namespace talven {

// Largest number of variables: the direction table holds N x (N + 1) <= 10000 entries.
inline constexpr int ROSENBROCK_MAXVAR = 99;

// One step of the search. N, G, H and AP are read (G and H are scaled in place while a stage
// runs and scaled back at a restart or at convergence); X is the working point; F is the
// objective value of the trial returned by the previous call (at the first call: the value of
// the start point). first_call is cleared. SDX receives the next point to evaluate, in the
// caller's units. stage_end is set to 1 when a stage ended during the call; converged is set
// to 2 when the search has converged (SDX is then the best point, to be evaluated once more).
// Vectors are indexed 1..N.
void rosenbrock_search_step(int N, Array1<float>& X, Array1<float>& G, Array1<float>& H,
                            const Array1<float>& AP, float F, bool& first_call, Array1<float>& SDX,
                            int& stage_end, int& converged);

// Scales the point to (1, ..., 1): SX(I) := X(I), X(I) := 1, G(I) and H(I) times 1 / SX(I).
void rosenbrock_unscale(int N, Array1<float>& X, Array1<float>& SX, Array1<float>& G, Array1<float>& H);
// Back to the caller's units: G(I) and H(I) times SX(I), then X(I) := X(I) x SX(I).
void rosenbrock_rescale(int N, Array1<float>& X, const Array1<float>& SX, Array1<float>& G,
                        Array1<float>& H);

// End of a stage. A(1..N) are the step lengths, A(N x J + I) is component J of direction I.
// Small steps are enlarged against the point X, the new directions are the orthonormalised
// progress vectors sum over k >= I of D(k) times old direction k, each divided by its length (a
// vector of length 0, or one that its length does not divide into finite numbers, keeps an old
// direction, re-orthonormalised), and every old step length goes to the new direction best
// aligned with its old direction. rotation_count is raised by one.
void rosenbrock_rotate_directions(int N, const Array1<float>& X, Array1<float>& A, int& rotation_count,
                                  const Array1<float>& D);

// Among the indices 1..N not yet marked in ISTORE (marked: 1), the one with the largest
// |SIZ(j)|, the lowest index on ties; it is marked and returned in best.
void rosenbrock_pick_largest(const Array1<float>& SIZ, int N, Array1<int>& ISTORE, int& best);

}  // namespace talven
