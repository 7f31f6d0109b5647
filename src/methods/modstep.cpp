#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_modstep(PV&, PV&, PV&, PV&, PV&, PV&, int&) { method_not_built("moDStep"); }

}  // namespace talven
