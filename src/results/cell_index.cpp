#include "results/cell_index.hpp"

#include "results/grid_settings.hpp"

namespace talven {

namespace {

// Number id = (r - 1) * ncols + c of the cell of table row k, which lies on the grid; 0 when its
// grid row or column is not a whole number (the row belongs to no cell).
int cell_of_row(long k) {
    const float r = CELLS_FOR_STATES(k, ROWS), c = CELLS_FOR_STATES(k, COLS);
    const int ri = static_cast<int>(r), ci = static_cast<int>(c);
    if (static_cast<float>(ri) != r || static_cast<float>(ci) != c) return 0;
    return (ri - 1) * RASTER_NCOLS + ci;
}

}  // namespace

bool cell_inside_grid(float r, float c, int nrows, int ncols) {
    return r >= 1.0f && r <= static_cast<float>(nrows) && c >= 1.0f && c <= static_cast<float>(ncols);
}

long index_cells(long n) {
    for (long k = 1; k <= n; ++k)
        if (!cell_inside_grid(CELLS_FOR_STATES(k, ROWS), CELLS_FOR_STATES(k, COLS), RASTER_NROWS, RASTER_NCOLS))
            return k;
    // A counting sort: the rows of each cell are counted at the cell's own entry, the counts summed
    // to the end of each cell's rows, and the rows placed from the last to the first, each at the
    // place before the last one taken in its cell; every entry then holds the start of its cell.
    const int ncells = RASTER_NROWS * RASTER_NCOLS;
    CELL_START.allocate(Bounds{1, ncells + 1});
    int covered = 0;
    for (long k = 1; k <= n; ++k) {
        const int id = cell_of_row(k);
        if (id == 0) continue;
        CELL_START(id) += 1;
        ++covered;
    }
    int end = 1;
    for (int id = 1; id <= ncells; ++id) {
        end += CELL_START(id);
        CELL_START(id) = end;
    }
    CELL_START(ncells + 1) = end;
    CELL_TABLE_ROWS.allocate(Bounds{1, covered});
    for (long k = n; k >= 1; --k) {
        const int id = cell_of_row(k);
        if (id != 0) CELL_TABLE_ROWS(--CELL_START(id)) = static_cast<int>(k);
    }
    return 0;
}

}  // namespace talven
