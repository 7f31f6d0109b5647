#include "model/soil_water.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_soil_water(int /*NB*/, int /*IZ*/, int /*ND*/) {}

}  // namespace talven
