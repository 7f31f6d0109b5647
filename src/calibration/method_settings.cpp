#include "calibration/calibration_pass.hpp"

#include "control/stop.hpp"

namespace talven {

void specify_method_settings(CalibrationPass&) { stop_with_message("ERROR: the method settings is not built yet."); }

}  // namespace talven
