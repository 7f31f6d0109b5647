#include "calibration/optimization_menu.hpp"

#include "control/console.hpp"
#include "control/stop.hpp"

namespace talven {

// Not built yet: says so and ends the program.
void run_optimization_menu() { stop_with_message("Calibration is not available yet in this version."); }

}  // namespace talven
