#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_rosenbrock(PV&, PV&, PV&, PV&, PV&, PV&, float&, int&) { method_not_built("Rosenbrock"); }

}  // namespace talven
