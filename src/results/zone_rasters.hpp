#pragma once
// Zones-for-cells table and the grid files.
#include <string>
#include <string_view>

#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// Reads "input/" + ZONES_FILE at the first step of a single run: the grid switch RASTER_FLAG, the
// output path, the window ND_START..ND_END, the raster header and the cell table (grid_settings.hpp).
// A missing or malformed file stops the program with error 20.
void read_zones_for_cells();

// Writes the twelve grid files of step ND (one per zone variable) under OUTPUT_PATH + "grid/".
void write_zone_rasters(int ND);

// The first of the twelve grid folders below `output_path` (a prefix ending in "/") that does not
// exist, empty when all do. The grid writer creates none of them.
std::string first_missing_grid_folder(std::string_view output_path);

// Maps one value per global zone number (IN_STATES, 1..ZONE_COUNT) onto the grid and writes the
// grid file OUTPUT_PATH + FILE_NAME.
void write_raster_file(const Array1<float>& IN_STATES, const Text100& FILE_NAME);

}  // namespace talven
