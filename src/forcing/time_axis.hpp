#pragma once
// Time axis of the simulation period: day of year and step length.

namespace talven {

void compute_calendar();

}  // namespace talven
