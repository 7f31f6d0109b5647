#include "model/potential_et.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_potential_et(int /*NB*/, int /*IZ*/, int /*ND*/) {}

}  // namespace talven
