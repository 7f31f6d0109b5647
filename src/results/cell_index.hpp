#pragma once
// The index of the cell table by grid cell, which the grid writer walks instead of the whole table
// for every cell.

namespace talven {

// Whether grid row r and grid column c of a table row lie on a grid of nrows rows and ncols
// columns (a value that is not a whole number lies on it when it lies between its bounds).
bool cell_inside_grid(float r, float c, int nrows, int ncols);

// Builds CELL_START and CELL_TABLE_ROWS (grid_settings.hpp) for table rows 1..n of
// CELLS_FOR_STATES on the grid of RASTER_NROWS x RASTER_NCOLS, keeping the table order within each
// cell. Returns 0, or the first table row whose cell lies outside the grid, for which nothing is
// built: no table row is used as an index before it is checked against the grid.
long index_cells(long n);

}  // namespace talven
