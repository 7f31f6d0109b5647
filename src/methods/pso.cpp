#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_pso(PV&, PV&, PV&, PV&, PV&, float&, int&) { method_not_built("PSO"); }

}  // namespace talven
