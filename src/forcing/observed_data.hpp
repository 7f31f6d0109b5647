#pragma once
// Observed discharge data file and the time axis of the simulation period.

namespace talven {

void read_observed_data();

}  // namespace talven
