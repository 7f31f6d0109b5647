#include "calibration/calibration_pass.hpp"

#include "control/stop.hpp"

namespace talven {

void write_optimization_report(const MethodName&, const ParameterVector&, const ParameterVector&) { stop_with_message("ERROR: the result report is not built yet."); }

}  // namespace talven
