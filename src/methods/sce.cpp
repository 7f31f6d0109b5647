#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_sce(PV&, PV&, PV&, PV&, PV&, float&, int&) { method_not_built("SCE"); }

}  // namespace talven
