#include "model/inflows.hpp"

namespace talven {

// Not built yet: does nothing.
void add_qsim_inflows(int /*ND*/) {}
void add_addflux_inflows(int /*ND*/) {}

}  // namespace talven
