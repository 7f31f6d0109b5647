#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_montecarlo(PV&, PV&, PV&, PV&, PV&, int&) { method_not_built("Monte Carlo"); }

}  // namespace talven
