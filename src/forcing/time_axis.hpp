#pragma once
// Time axis of the simulation period: day of year and step length.
#include <string>
#include <string_view>

namespace talven {

// What keeps step ND (1..IDAY, its date stored) from the time axis, as one clause after the words
// that name records: its month outside 1 to 12 or its hour outside 0 to 23, which index the monthly
// tables and the radiation table ("<this step> carries the month 13, outside ..."), or a length of
// the step from step ND - 1 to step ND that is not above 0 (the step length divides the routing)
// or longer than any step between calendar dates a year apart ("the step length from <step before>
// to <this step> is not above 0 (-12 hours)"). `this_step` names step ND, `step_before` step
// ND - 1; empty when the step can be taken. A change of more than one year is left to
// compute_calendar, which refuses it in its own words.
std::string step_fault(int ND, std::string_view this_step, std::string_view step_before);

void compute_calendar();

}  // namespace talven
