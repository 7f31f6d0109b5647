#pragma once
// The zones-for-cells file of a single run, taken into the grid settings and tables.

namespace talven {

// Reads "input/" + ZONES_FILE at the first step of a single run: the grid switch RASTER_FLAG, the
// output path, the window ND_START..ND_END, the raster header and the cell table (grid_settings.hpp).
// A missing or malformed file stops the program with error 20.
void read_zones_for_cells();

}  // namespace talven
