#include "forcing/observed_data.hpp"

namespace talven {

// Not built yet: does nothing.
void read_observed_data() {}

}  // namespace talven
