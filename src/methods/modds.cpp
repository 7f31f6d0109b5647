#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_modds(PV&, PV&, PV&, PV&, PV&, float&, int&) { method_not_built("moDDS"); }

}  // namespace talven
