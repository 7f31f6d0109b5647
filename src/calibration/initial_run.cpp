/*
 * Stops the program with an error whenever the initial run is requested.
 */
#include "calibration/calibration_pass.hpp"

#include "control/stop.hpp"

namespace talven {

bool run_initial_and_method(CalibrationPass&) { stop_with_message("ERROR: the initial run is not built yet."); }

}  // namespace talven
