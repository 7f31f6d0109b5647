#pragma once
// Settings and tables of the grid output, set by read_zones_for_cells from the zones-for-cells
// file and used by the grid writer.
#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// Capacities of the grid output. A grid holds at most GRID_CELL_CAPACITY cells (ncols x nrows, such
// as 4000 x 2500) and the cell table at most CELL_TABLE_CAPACITY rows; a raster header or a table
// beyond them is refused. The largest file taken is held in about 260 MB: 8 bytes per cell (the
// grid and the start of each cell's rows in the index) and at most 36 bytes per table row at a
// time (the rows as read, then the table, its work values and its index). Every grid row and
// column number up to the capacity is exact as a 32-bit real.
inline constexpr long GRID_CELL_CAPACITY = 10000000;
inline constexpr long CELL_TABLE_CAPACITY = 5000000;

extern Text50 OUTPUT_PATH;                // folder prefix of every grid file name; "output/" at start
extern Array1<Text50> RASTER_HEADER;      // the seven header lines of a grid file (1:7), left-adjusted
extern float NODATA_VALUE;                // value of the cells that no table row covers
extern bool RASTER_HEADER_READ;           // true once a raster header has been read and its grid made
extern int RASTER_NROWS;                  // grid rows (from header line 2)
extern int RASTER_NCOLS;                  // grid columns (from header line 1)
extern Array2<float> STATES_RASTER;       // the grid being written (row 1:nrows, column 1:ncols)

// The cell table (row k 1:n, column 1:4), in file order; every value at least 1.1920929E-7.
extern Array2<float> CELLS_FOR_STATES;
inline constexpr int NZS = 1;   // global zone number
inline constexpr int ROWS = 2;  // grid row of the cell
inline constexpr int COLS = 3;  // grid column of the cell
inline constexpr int W = 4;     // weight of the zone in the cell
extern Array1<float> COMPUTATION_MASK;  // one work value per table row (1:n)

// The table rows of every cell, in table order: the rows of cell (r, c), numbered
// id = (r - 1) * ncols + c, are CELL_TABLE_ROWS(CELL_START(id) .. CELL_START(id + 1) - 1).
// Rows whose grid row or column is not a whole number belong to no cell.
extern Array1<int> CELL_START;       // (1 : nrows * ncols + 1)
extern Array1<int> CELL_TABLE_ROWS;  // (1 : rows that belong to a cell)

// Gives back the grid, the cell table, its work values and its index, and marks the raster header
// as not read: what the last reading of the zones-for-cells file built, released before the file
// is read again (the check of the output-tables option, the next run), so that a reading never
// holds the old grid beside the new one.
void release_grid_tables();

}  // namespace talven
