#include "statistics/compute_statistics.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_statistics() {}

}  // namespace talven
