/*
 * Defines the grid output settings and tables; release_grid_tables empties the grid, the cell
 * table, its work values and index, and clears the header flag.
 */
#include "results/grid_settings.hpp"

#include "control/own_output_files.hpp"

namespace talven {

Text50 OUTPUT_PATH{OUTPUT_FOLDER};
Array1<Text50> RASTER_HEADER{Bounds{1, 7}};
float NODATA_VALUE = 0.0f;
bool RASTER_HEADER_READ = false;
int RASTER_NROWS = 0;
int RASTER_NCOLS = 0;
Array2<float> STATES_RASTER;
Array2<float> CELLS_FOR_STATES;
Array1<float> COMPUTATION_MASK;
Array1<int> CELL_START;
Array1<int> CELL_TABLE_ROWS;

void release_grid_tables() {
    RASTER_HEADER_READ = false;
    STATES_RASTER = {};
    CELLS_FOR_STATES = {};
    COMPUTATION_MASK = {};
    CELL_START = {};
    CELL_TABLE_ROWS = {};
}

}  // namespace talven
