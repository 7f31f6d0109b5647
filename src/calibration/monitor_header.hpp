#pragma once
// The head of the calibration monitor file and the column header of its table of evaluations.
#include <string>

namespace talven {

// The settings of objective k as the monitor-file header and the objective summary show them,
// without leading blanks: statistic name (6 characters), 1X, subbasin (I3), 1X, first step, last
// step, log flag and lag (I6 each), thresholds (F9.2 each), weight (F7.4), then every evaluated
// month (I3) in month order.
std::string objective_settings_text(int k);

// The column header line for OPTMETHOD's row family: " step", the particle column "    #"
// (PSO, moPSO), "OF_opt" and "OF_new" (Rosenbrock, DDS, SCE, PSO, DStep), the archive column
// "#sets" (Monte Carlo, moMC, moDDS, moDStep), one heading per objective (its statistic name)
// and one per optimized parameter (its name in 15 characters); every other heading is as wide
// as its column of the rows.
std::string monitor_column_header();
// Two empty lines, "run of optimization..." and the column header on the console, then the same
// in the monitor file.
void write_monitor_column_header();

}  // namespace talven
