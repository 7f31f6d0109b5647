/*
 * Defines specify_parameters so that any call stops the program with an error message.
 */
#include "calibration/calibration_pass.hpp"

#include "control/stop.hpp"

namespace talven {

bool specify_parameters(CalibrationPass&) { stop_with_message("ERROR: the parameter specification is not built yet."); }

}  // namespace talven
