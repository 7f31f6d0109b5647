#include "model/zone_forcing.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_zone_forcing(int /*NB*/, int /*IZ*/, int /*ND*/) {}

}  // namespace talven
