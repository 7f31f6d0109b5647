/*
 * Finds the turn of the hydrological year: a step counts when its hour, day and month match and
 * the neighbouring step's do not.
 */
#include "snow/hydrological_year.hpp"

#include "control/model_data.hpp"

namespace talven {

namespace {

bool stamped_year_end(int nd) { return NHOUR(nd) == 23 && NDAY(nd) == 30 && NMONTH(nd) == 9; }
bool stamped_year_start(int nd) { return NHOUR(nd) == 0 && NDAY(nd) == 1 && NMONTH(nd) == 10; }

}  // namespace

bool is_last_step_of_hydrological_year(int ND) {
    // From IDAY on the next step is not looked at.
    return stamped_year_end(ND) && (ND >= IDAY || !stamped_year_end(ND + 1));
}

bool is_first_step_of_hydrological_year(int ND) {
    // Step 1 has no step before it to compare.
    return stamped_year_start(ND) && (ND <= 1 || !stamped_year_start(ND - 1));
}

}  // namespace talven
