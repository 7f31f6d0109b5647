#include "calibration/element_selection.hpp"

#include "control/stop.hpp"

namespace talven {

void select_parameter_elements(int, ParameterVector&) {
    stop_with_message("ERROR: the element selection is not built yet.");
}

}  // namespace talven
