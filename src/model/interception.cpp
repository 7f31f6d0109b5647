#include "model/interception.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_interception(int /*NB*/, int /*IZ*/, int /*ND*/) {}

}  // namespace talven
