#pragma once
// Runoff reports: observed, local and simulated discharge of every simulated subbasin and step.

namespace talven {

// Writes the runoff file output/<RUNOFFFILE> (replaced when it exists).
void write_runoff_file();
// Lists observed and simulated discharge on the console.
void print_runoff();

}  // namespace talven
