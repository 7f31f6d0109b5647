#include "model/fast_runoff.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_fast_runoff(int /*NB*/, int /*IZ*/, int /*ND*/) {}

}  // namespace talven
