#include "calibration/parameter_store.hpp"

#include "control/stop.hpp"

namespace talven {

void allocate_parameter_store() {}
void store_restore_parameters() { stop_with_message("ERROR: the parameter store is not built yet."); }

}  // namespace talven
