#include "basin/topology.hpp"

namespace talven {

// Not built yet: does nothing.
void determine_topology() {}

}  // namespace talven
