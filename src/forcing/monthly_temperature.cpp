#include "forcing/monthly_temperature.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_tmmon() {}

}  // namespace talven
