#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_dds(PV&, PV&, PV&, PV&, PV&, float&, int&) { method_not_built("DDS"); }

}  // namespace talven
