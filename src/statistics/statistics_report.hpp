#pragma once
// Statistics table on the console and in the statistics file.

namespace talven {

// Writes all statistics of every simulated subbasin, with the evaluation settings of objective
// 1, to output/<STATSFILE>. Reads OF_VAL in the layout of the default objective table.
void write_statistics_file();
// The table of statistics on the console, for the simulated subbasins whose first observation
// is positive.
void print_statistics();

}  // namespace talven
