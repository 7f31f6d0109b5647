#pragma once
// The grid files of a single run, from the grid settings and tables that the zones-for-cells file
// gave (zones_for_cells.hpp).
#include <string>
#include <string_view>
#include <vector>

#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// Writes the twelve grid files of step ND (one per zone variable) under OUTPUT_PATH + "grid/".
void write_zone_rasters(int ND);
// The date stamp YYYYMMDDhhmm of the grid files of step ND (a field beyond its digits as asterisks).
std::string grid_date_stamp(int ND);
// With grid files in this run (RASTER_FLAG 1, after the zones-for-cells file is read): two steps of
// the window ND_START..ND_END with one date stamp stop the run before the first grid file
// (dated_step_files.hpp).
void check_grid_file_stamps();

// The twelve grid folders below `output_path` (a prefix ending in "/"), each ending in "/", in the
// order their files are written ("output/grid/snowfall/" first).
std::vector<std::string> grid_folders(std::string_view output_path);

// The first of the twelve grid folders below `output_path` that does not exist, empty when all
// do. The grid writer creates none of them.
std::string first_missing_grid_folder(std::string_view output_path);

// The first of the twelve grid folders below `output_path` in which the grid writer could not make
// its files, in the words that say why ('the grid folder "output/grid/snowfall/" cannot be used: it
// does not exist'; else the system's reason: a file in its place, a folder that may not be
// written); empty when every one of them can be used. The way to each folder is taken as the grid
// writer takes it (result_path.hpp).
std::string first_unusable_grid_folder(std::string_view output_path);

// Maps one value per global zone number (IN_STATES, 1..ZONE_COUNT) onto the grid and writes the
// grid file OUTPUT_PATH + FILE_NAME.
void write_raster_file(const Array1<float>& IN_STATES, const Text100& FILE_NAME);

}  // namespace talven
