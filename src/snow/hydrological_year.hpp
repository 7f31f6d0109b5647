#pragma once
// The turn of the hydrological year on the time axis. The year ends with the steps stamped
// 30 September 23:xx and begins with the steps stamped 1 October 00:xx (the minute is not looked
// at). With steps shorter than an hour several steps carry such a stamp; the yearly events (the
// booking of the snow transfer, its take-up, the firn of glacier zones) happen once, at the last
// step of the old year and at the first step of the new one.
#include "control/step_stamps.hpp"

namespace talven {

// True when step ND is stamped 30 September 23:xx and the next step is not (or ND is the last).
inline bool is_last_step_of_hydrological_year(int ND) { return last_step_stamped(ND, 9, 30, 23); }
// True when step ND is stamped 1 October 00:xx and the step before is not (or ND is the first).
inline bool is_first_step_of_hydrological_year(int ND) { return first_step_stamped(ND, 10, 1, 0); }

}  // namespace talven
