#pragma once
// The columns of an objective's row in the objective table: OF_ISPEC(k, column) holds what is
// evaluated and over which steps, OF_RSPEC(k, column) the thresholds and the weight.
namespace talven {

// OF_ISPEC(k, 1..6)
inline constexpr int OF_STATISTIC = 1;   // number of the statistic in the catalogue
inline constexpr int OF_SUBBASIN = 2;    // subbasin whose discharges are compared
inline constexpr int OF_FIRST_STEP = 3;  // first time step evaluated
inline constexpr int OF_LAST_STEP = 4;   // last time step evaluated
inline constexpr int OF_LOG = 5;         // 1: the discharges are compared as logarithms
inline constexpr int OF_LAG = 6;         // lag of the auto-correlation (steps)
inline constexpr int OF_ISPEC_COLUMNS = 6;

// OF_RSPEC(k, 1..3)
inline constexpr int OF_LOWER = 1;   // lower threshold of the observed discharge evaluated
inline constexpr int OF_UPPER = 2;   // upper threshold of the observed discharge evaluated
inline constexpr int OF_WEIGHT = 3;  // weight of the objective in the combined value
inline constexpr int OF_RSPEC_COLUMNS = 3;

}  // namespace talven
