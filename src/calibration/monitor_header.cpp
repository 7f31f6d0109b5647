#include "calibration/calibration_pass.hpp"

#include "control/stop.hpp"

namespace talven {

void write_monitor_header(const CalibrationPass&) { stop_with_message("ERROR: the monitor-file header is not built yet."); }

}  // namespace talven
