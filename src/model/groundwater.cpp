#include "model/groundwater.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_groundwater_flow(int /*NB*/, int /*IZ*/, int /*ND*/) {}

}  // namespace talven
