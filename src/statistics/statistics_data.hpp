#pragma once
// Program-wide data of the statistics: the catalogue of the goodness-of-fit statistics, the two
// settings of the peak statistic, and the objective table with the results of its evaluation.
// Everything here lives for the whole program; the arrays have their fixed extents from the
// program start.
#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"
#include "control/model_data.hpp"
#include "statistics/statistics_table.hpp"
#include "statistics/objective_columns.hpp"

namespace talven {

// Catalogue slots: one for every statistic of the catalogue and one more, which stays empty.
inline constexpr int MAXSTAT = STATISTIC_COUNT + 1;
// Objectives of the objective table: the catalogue's slots for every subbasin.
inline constexpr int MAXOF = MAXNB * MAXSTAT;

// ---- Statistic catalogue (s 1:MAXSTAT), filled by init_statistics_table ----------------------
inline constexpr int STAT_NUM = STATISTIC_COUNT;  // number of statistics
extern Array1<FixedText<6>> STAT_NAME;    // short name, blank padded
extern Array1<Text50> STAT_DESC;          // description, blank padded
extern Array1<int> STAT_OPER;             // transformation code (Transform): 1 value, 2 negated, 3 |v|, 4 |v - 1|

// ---- Peak statistic "PDIFF" ------------------------------------------------------------------
extern int PEAK_COUNT;   // number of largest observed peaks compared; 15 at start
extern int PEAK_RADIUS;  // half-width of the event window around each peak (steps); 48 at start

// ---- Objective table (k 1:MAXOF) -------------------------------------------------------------
extern int OF_NUM;               // objectives in use, rows 1..OF_NUM
extern Array2<int>
    OF_ISPEC;  // (k, 1:6): statistic, subbasin, first step, last step, log flag, lag (objective_columns.hpp)
extern Array2<float> OF_RSPEC;   // (k, 1:3): lower threshold, upper threshold, weight
extern Array2<int> OF_MON;       // (k, 1:12): 1 = steps of the month are evaluated
extern Array1<float> OF_VAL;     // statistic value of the last evaluation
extern Array1<float> OF_TRA;     // the value turned into a value to be minimised
extern float OFC_NEW;            // weighted combination of the OF_TRA values

// The objective of statistic i (1..STAT_NUM) of subbasin NB in the table of the default settings:
// the statistics of subbasin 1 in catalogue order, then those of subbasin 2, and so on.
inline constexpr int objective_of(int NB, int i) { return (NB - 1) * STAT_NUM + i; }

}  // namespace talven
