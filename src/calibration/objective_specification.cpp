/*
 * Ends the program with an error message whenever objectives are to be specified.
 */
#include "calibration/calibration_pass.hpp"

#include "control/stop.hpp"

namespace talven {

void specify_objectives() { stop_with_message("ERROR: the objective specification is not built yet."); }

}  // namespace talven
