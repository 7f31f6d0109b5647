#include "results/runoff_binary.hpp"

namespace talven {

// Not built yet: does nothing.
void write_runoff_binary() {}

}  // namespace talven
