#pragma once
// The regular grid of the grid searches: every optimized parameter takes NI equally spaced values
// from its lower to its upper bound, and the grid points are walked as ten nested counting loops,
// parameter 1 outermost, so the last optimized parameter changes fastest.
#include "calibration/calibration_data.hpp"

namespace talven {

inline constexpr int GRID_MAXPAR = 10;  // parameters a grid search accepts

struct ParameterGrid {
    Array1<int> NI;     // (1:10) grid values of each parameter; 1 beyond P_NUM
    Array1<int> K;      // (1:10) grid index of each parameter at the current point
    Array1<float> XLC;  // (1:58) lower bounds, copied at the start
    Array1<float> XUC;  // (1:58) upper bounds, copied at the start
    bool finished = false;  // every loop has run out
};

// Copies the bounds, sets NI from P_STEP (truncated toward zero) for parameters 1..P_NUM and
// puts the walk on its first point.
void grid_start(ParameterGrid& grid, const ParameterVector& P_LCSTR, const ParameterVector& P_UCSTR,
                const ParameterVector& P_STEP);
// The values of the current point into P_VAL(1..P_NUM): index 1 gives the lower bound, index NI
// the upper bound.
void grid_point_values(const ParameterGrid& grid, ParameterVector& P_VAL);
// On to the next point of the walk; sets `finished` after the last one.
void grid_next(ParameterGrid& grid);

}  // namespace talven
