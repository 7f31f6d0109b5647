#pragma once
// Objective settings and the statistic options dialogue.

namespace talven {

// OF_NUM := STAT_NUM x NB_COUNT; objective objective_of(NB, i) is statistic i of subbasin NB
// with the default settings: steps SPINUP + 1..IDAY, no logarithm, lag 1, thresholds 0 and
// 99999, weight 1, all months. PEAK_COUNT and PEAK_RADIUS are left as they are.
void default_objective_settings();
// The default evaluation settings of objective k (columns 3..6 of OF_ISPEC, OF_RSPEC, OF_MON):
// steps SPINUP + 1..IDAY (from step 1 when SPINUP is 0 or less; an empty window when SPINUP is
// IDAY or more), no logarithm, lag 1, thresholds 0 and 99999, weight 1, all months.
void default_evaluation_settings(int k);
// The console menu "statistic options" for objective k (1..MAXOF): shows and edits its window,
// logarithm flag, lag, thresholds and months, and the two settings of the peak statistic.
void statistic_options_menu(int k);
// The menu for objective 1, then its settings (columns 3..6 of OF_ISPEC, OF_RSPEC, OF_MON)
// copied to objectives 2..OF_NUM.
void edit_statistic_settings();

}  // namespace talven
