#include "forcing/zone_value_files.hpp"

namespace talven {

// Not built yet: does nothing.
void read_met_defaults() {}
void read_zone_meteo_step(int /*ND*/) {}

}  // namespace talven
