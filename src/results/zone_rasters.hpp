#pragma once
// Zones-for-cells table and the grid files.

namespace talven {

void read_zones_for_cells();
void write_zone_rasters(int ND);

}  // namespace talven
