#pragma once
// The turn of the hydrological year on the time axis. The year ends with the steps stamped
// 30 September 23:xx and begins with the steps stamped 1 October 00:xx (the minute is not looked
// at). With steps shorter than an hour several steps carry such a stamp; the yearly events (the
// booking of the snow transfer, its take-up, the firn of glacier zones) happen once, at the last
// step of the old year and at the first step of the new one.

namespace talven {

// True when step ND is stamped 30 September 23:xx and the next step is not (or ND is the last).
bool is_last_step_of_hydrological_year(int ND);
// True when step ND is stamped 1 October 00:xx and the step before is not (or ND is the first).
bool is_first_step_of_hydrological_year(int ND);

}  // namespace talven
