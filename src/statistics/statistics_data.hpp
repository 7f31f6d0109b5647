#pragma once
// Program-wide data of the statistics: the catalogue of the goodness-of-fit statistics, the two
// settings of the peak statistic, and the objective table with the results of its evaluation.
// Everything here lives for the whole program; the arrays have their fixed extents from the
// program start.
#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"
#include "statistics/objective_columns.hpp"

namespace talven {

inline constexpr int MAXSTAT = 22;  // catalogue slots (statistics 1..21 in use)
inline constexpr int MAXOF = 352;   // objectives of the objective table

// ---- Statistic catalogue (s 1:22), filled by init_statistics_table ----------------------------
extern int STAT_NUM;                      // number of statistics: 21
extern Array1<FixedText<6>> STAT_NAME;    // short name, blank padded
extern Array1<Text50> STAT_DESC;          // description, blank padded
extern Array1<int> STAT_OPER;             // transformation code: 1 value, 2 negated, 3 |v|, 4 |v - 1|

// ---- Peak statistic "PDIFF" ------------------------------------------------------------------
extern int PEAK_COUNT;   // number of largest observed peaks compared; 15 at start
extern int PEAK_RADIUS;  // half-width of the event window around each peak (steps); 48 at start

// ---- Objective table (k 1:352) ---------------------------------------------------------------
extern int OF_NUM;               // objectives in use, rows 1..OF_NUM
extern Array2<int>
    OF_ISPEC;  // (k, 1:6): statistic, subbasin, first step, last step, log flag, lag (objective_columns.hpp)
extern Array2<float> OF_RSPEC;   // (k, 1:3): lower threshold, upper threshold, weight
extern Array2<int> OF_MON;       // (k, 1:12): 1 = steps of the month are evaluated
extern Array1<float> OF_VAL;     // statistic value of the last evaluation
extern Array1<float> OF_TRA;     // the value turned into a value to be minimised
extern float OFC_NEW;            // weighted combination of the OF_TRA values

}  // namespace talven
