#include "results/zone_rasters.hpp"

namespace talven {

// Not built yet: does nothing.
void read_zones_for_cells() {}
void write_zone_rasters(int /*ND*/) {}

}  // namespace talven
