/*
 * Holds the walk over a regular parameter grid. grid_start sets the counts and the first point,
 * grid_point_values turns the indices into values, and grid_next advances like an odometer until
 * `finished`.
 */
#include "methods/parameter_grid.hpp"

namespace talven {

namespace {
// Largest float below 2^31: a larger step count has no 32-bit integer value.
constexpr float LARGEST_COUNT = 2147483520.0f;
}  // namespace

void grid_start(ParameterGrid& grid, const ParameterVector& P_LCSTR, const ParameterVector& P_UCSTR,
                const ParameterVector& P_STEP) {
    grid.XLC.allocate(Bounds{1, MAXPARAM});
    grid.XUC.allocate(Bounds{1, MAXPARAM});
    for (int I = 1; I <= MAXPARAM; ++I) {
        grid.XLC(I) = P_LCSTR(I);
        grid.XUC(I) = P_UCSTR(I);
    }
    grid.NI.allocate(Bounds{1, GRID_MAXPAR});
    grid.K.allocate(Bounds{1, GRID_MAXPAR});
    grid.finished = false;
    for (int I = 1; I <= GRID_MAXPAR; ++I) {
        grid.NI(I) = 1;
        grid.K(I) = 1;
    }
    for (int I = 1; I <= P_NUM && I <= GRID_MAXPAR; ++I) {
        const float steps = P_STEP(I);
        // Clamps and truncates the count. For example, 3.7 gives 3, while 0, a negative value or
        // NaN give 0 and end the walk before any point.
        grid.NI(I) = steps >= LARGEST_COUNT ? 2147483520 : (steps > 0.0f ? static_cast<int>(steps) : 0);
        // A parameter without a grid value leaves no grid point at all.
        if (grid.NI(I) < 1) grid.finished = true;
    }
}

void grid_point_values(const ParameterGrid& grid, ParameterVector& P_VAL) {
    for (int I = 1; I <= P_NUM && I <= GRID_MAXPAR; ++I) {
        const int n = grid.NI(I);
        // A single grid value needs its own case because n - 1 would be zero in the division
        // below.
        if (n == 1) {
            P_VAL(I) = grid.XLC(I);
            continue;
        }
        // For example, with bounds 0 and 10, NI = 3 and K = 2, the value is 10 × 1 / 2 + 0 = 5.
        P_VAL(I) = ((grid.XUC(I) - grid.XLC(I)) * static_cast<float>(grid.K(I) - 1)) /
                       static_cast<float>(n - 1) +
                   grid.XLC(I);
    }
}

void grid_next(ParameterGrid& grid) {
    // Parameters with NI = 1, including those beyond P_NUM, reset at once, so the last parameter
    // that has several values is the one that steps.
    for (int I = GRID_MAXPAR; I >= 1; --I) {
        if (grid.K(I) < grid.NI(I)) {
            grid.K(I) = grid.K(I) + 1;
            return;
        }
        grid.K(I) = 1;
    }
    // Reached only when every index has wrapped back to 1, which means every point has been
    // visited.
    grid.finished = true;
}

}  // namespace talven
