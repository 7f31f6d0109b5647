#include "calibration/calibration_pass.hpp"

#include "control/stop.hpp"

namespace talven {

void save_and_print_menu() { stop_with_message("ERROR: the save and print menu is not built yet."); }

}  // namespace talven
