#include "calibration/calibration_pass.hpp"

#include "control/stop.hpp"

namespace talven {

void choose_optimization_method() { stop_with_message("ERROR: the method menu is not built yet."); }

}  // namespace talven

namespace talven {

void choose_modification_method() { stop_with_message("ERROR: the modification menu is not built yet."); }

}  // namespace talven
