#pragma once
// Steps of the time axis stamped with a day of the year and an hour (the minute is not looked at).
// With steps shorter than an hour several steps carry one stamp; an event of that hour happens
// once, at the first of them (or at the last, for an event that ends it). Steps that never carry
// the stamp (daily steps stamped at another hour) never have the event. The tests run for every
// zone at every step, so they are defined here to be inlined there.
#include "control/model_data.hpp"

namespace talven {

// Step nd is stamped month/day, hour.
inline bool step_stamped(int nd, int month, int day, int hour) {
    return NHOUR(nd) == hour && NDAY(nd) == day && NMONTH(nd) == month;
}

// True when step ND carries the stamp and the step before does not (or ND is the first).
inline bool first_step_stamped(int ND, int month, int day, int hour) {
    return step_stamped(ND, month, day, hour) && (ND <= 1 || !step_stamped(ND - 1, month, day, hour));
}

// True when step ND carries the stamp and the next step does not (or ND is the last).
inline bool last_step_stamped(int ND, int month, int day, int hour) {
    return step_stamped(ND, month, day, hour) && (ND >= IDAY || !step_stamped(ND + 1, month, day, hour));
}

}  // namespace talven
