#include "calibration/parameter_transfer.hpp"

#include "control/stop.hpp"

namespace talven {

void apply_parameter_value(int, const ParameterVector&, const ParameterVector&, const ParameterVector&,
                           const ParameterVector&) {
    stop_with_message("ERROR: the parameter transfer is not built yet.");
}

}  // namespace talven
