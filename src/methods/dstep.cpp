#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_dstep(PV&, PV&, PV&, PV&, PV&, PV&, int&) { method_not_built("DStep"); }

}  // namespace talven
