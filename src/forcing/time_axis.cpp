#include "forcing/time_axis.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_calendar() {}

}  // namespace talven
