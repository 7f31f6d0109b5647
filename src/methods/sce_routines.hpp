#pragma once
// The routines of the shuffled complex evolution search: the search itself with its report file
// "output/sceout.txt", the evolution step on a sub-complex, the random points, the bounds test,
// the population spread and the sorts that keep the population ordered by value.
//
// Points are rows, parameters columns: X(i, j) is parameter j of point i. Vectors of one point
// hold the parameters at 1..N.
#include <cmath>
#include <cstdint>
#include <string>

#include "calibration/calibration_data.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// Capacities of the working tables of one search.
inline constexpr int SCE_MAXPAR = 20;     // parameters
inline constexpr int SCE_MAXPOINT = 2000;  // points of the population
inline constexpr int SCE_MAXSUB = 58;      // points of a sub-complex

// A vector of one point (1:20).
Array1<float> make_sce_point();
// A table of points: (1:2000, 1:20).
Array2<float> make_sce_table();

// How a search ended.
enum SceEndCode : int {
    SCE_END_MAXIMUM = 1,    // the maximum number of evaluations was reached
    SCE_END_NO_CHANGE = 2,  // the best value no longer changed
    SCE_END_CONVERGED = 3,  // the population contracted into a tiny part of the parameter box
};

// The search: population from the start point A (value OFC_OPT, not run again) and uniform
// random points, then evolution loops of NGS complexes of M points, `steps` evolution steps per
// complex on sub-complexes of Q points, until the maximum of evaluations, no change of the best
// value over KSTOP loops (relative change below PECNTO) or a converged population.
void sce_search(const Array1<float>& A, const Array1<float>& BL, const Array1<float>& BU, int N,
                int maximum, int KSTOP, float PECNTO, std::int32_t& RNG_SEED, int NGS, int M, int Q,
                int steps, int& end_code, ParameterVector& P_VAL, ParameterVector& P_LCSTR,
                ParameterVector& P_UCSTR, ParameterVector& P_OPT, ParameterVector& P_MSTART);

// One model evaluation of a point: into P_VAL, the evaluation count and OPT_ITER raised by one,
// the weighted evaluation with its monitor row and best-so-far rule. Returns OFC_NEW.
float sce_evaluate_point(const Array1<float>& point, int& evaluations, ParameterVector& P_VAL,
                         ParameterVector& P_LCSTR, ParameterVector& P_UCSTR, ParameterVector& P_OPT,
                         ParameterVector& P_MSTART);

// One competitive evolution step on the sub-complex S (rows 1..Q best first, values SF): the
// worst point reflected through the centroid of the others, else the contraction halfway to the
// centroid, else a Gaussian point around the best one; the new point replaces the worst unless
// the maximum of evaluations stops the step first. A reflection or contraction is taken when its
// value is no larger than the worst value: never a run without value, and never in the place of a
// worst point without value, which only the Gaussian point replaces.
void sce_evolve_complex(int N, int Q, Array2<float>& S, Array1<float>& SF, const Array1<float>& BL,
                        const Array1<float>& BU, const Array1<float>& XNSTD, int& evaluations, int maximum,
                        std::int32_t& RNG_SEED, ParameterVector& P_VAL, ParameterVector& P_LCSTR,
                        ParameterVector& P_UCSTR, ParameterVector& P_OPT, ParameterVector& P_MSTART);

// Distributions of sce_random_point.
inline constexpr int SCE_UNIFORM = 1;
inline constexpr int SCE_GAUSSIAN = 2;

// A random point within the bounds: parameter j is (BU(j) - BL(j)) x (r x STD(j)) + XI(j) with r
// uniform (distribution 1) or standard normal (any other), drawn again until it lies within
// [BL(j), BU(j)]. After SCE_MAX_DRAWS draws outside, the last value is taken clamped to the bounds.
inline constexpr int SCE_MAX_DRAWS = 1000;
void sce_random_point(int N, int distribution, std::int32_t& RNG_SEED, Array1<float>& X, const Array1<float>& BL,
                      const Array1<float>& BU, const Array1<float>& STD, const Array1<float>& XI);

// 1 when a parameter of X lies outside [BL, BU] (a value on a bound is within), else 0.
int sce_check_bounds(int N, const Array1<float>& X, const Array1<float>& BL, const Array1<float>& BU);

// Spread of the first T points of X: XNSTD(j) the standard deviation of parameter j divided by
// BOUND(j); `range` the geometric mean of the parameters' ranges relative to BOUND; `flag` 1 when
// that range is 0.001 or less.
void sce_parameter_spread(int T, int N, const Array2<float>& X, Array1<float>& XNSTD, const Array1<float>& BOUND,
                          float& range, int& flag);

// Position (1 = best) of a point among the M points of a complex for the uniform deviate u: the
// triangular distribution 2 (M + 1 - p) / (M (M + 1)) that favours the better points.
int sce_triangular_position(int M, float u);
// Q distinct positions of a complex of M points into LCS(1..Q), in the order drawn.
void sce_choose_subcomplex(int M, int Q, Array1<int>& LCS, std::int32_t& RNG_SEED);

// Sorts the values RA(1..n) ascending and moves the rows 1..n (columns 1..m) of RB with them.
void sce_sort_points(int n, int m, Array2<float>& RB, Array1<float>& RA);
// Whether criterion value a comes before b in the search's order: ascending, a run without value
// (NaN) after every number, so that it sorts as the worst point and never as the best.
inline bool sce_sorts_before(float a, float b) { return a < b || (std::isnan(b) && !std::isnan(a)); }

// INDX(1..n) := the permutation that lists ARRIN(1..n) ascending (runs without value last), by a
// heap sort whose strict comparisons fix the order of equal values. n >= 2.
void sce_index_sort(int n, const Array1<float>& ARRIN, Array1<int>& INDX);
// Sorts the integers RA(1..n) ascending in place (heap sort).
void sce_sort_values(int n, Array1<int>& RA);

}  // namespace talven
