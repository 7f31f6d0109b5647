#include "calibration/parameter_catalogue.hpp"

#include "control/stop.hpp"

namespace talven {

Array1<ParameterName> PARA_NAME;
Array1<int> PARA_DIMS;
Array1<float> PARA_LCSTR;
Array1<float> PARA_UCSTR;

void init_parameter_catalogue() { stop_with_message("ERROR: the parameter catalogue is not built yet."); }

}  // namespace talven
