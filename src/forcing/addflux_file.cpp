#include "forcing/addflux_file.hpp"

namespace talven {

// Not built yet: does nothing.
void read_addflux_file() {}

}  // namespace talven
