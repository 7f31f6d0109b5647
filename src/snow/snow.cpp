#include "snow/snow.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_snow(int /*NB*/, int /*IZ*/, int /*ND*/) {}
void apply_snow_transfers() {}

}  // namespace talven
