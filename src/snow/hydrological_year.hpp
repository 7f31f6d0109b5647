#pragma once
// The turn of the hydrological year on the time axis. The year ends with the steps stamped
// 30 September 23:xx and begins with the steps stamped 1 October 00:xx (the minute is not looked
// at). With steps shorter than an hour several steps carry such a stamp; the yearly events (the
// booking of the snow transfer, its take-up, the firn of glacier zones) happen once, at the last
// step of the old year and at the first step of the new one. The tests run for every zone at
// every step, so they are defined here to be inlined there.
#include "control/model_data.hpp"

namespace talven {

namespace hydrological_year_stamps {
inline bool stamped_year_end(int nd) { return NHOUR(nd) == 23 && NDAY(nd) == 30 && NMONTH(nd) == 9; }
inline bool stamped_year_start(int nd) { return NHOUR(nd) == 0 && NDAY(nd) == 1 && NMONTH(nd) == 10; }
}  // namespace hydrological_year_stamps

// True when step ND is stamped 30 September 23:xx and the next step is not (or ND is the last).
inline bool is_last_step_of_hydrological_year(int ND) {
    using namespace hydrological_year_stamps;
    return stamped_year_end(ND) && (ND >= IDAY || !stamped_year_end(ND + 1));
}
// True when step ND is stamped 1 October 00:xx and the step before is not (or ND is the first).
inline bool is_first_step_of_hydrological_year(int ND) {
    using namespace hydrological_year_stamps;
    return stamped_year_start(ND) && (ND <= 1 || !stamped_year_start(ND - 1));
}

}  // namespace talven
