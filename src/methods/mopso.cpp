#include "methods/optimization_methods.hpp"

namespace talven {

void optimize_mopso(PV&, PV&, PV&, PV&, PV&, float&, int&) { method_not_built("moPSO"); }

}  // namespace talven
