// The index of the cell table by grid cell: each cell's rows in table order, rows of no whole cell
// left out, and a row off the grid refused before anything is built.
#include "results/cell_index.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "results/grid_settings.hpp"

namespace talven {
namespace {

struct Row {
    float zone, row, col, weight;
};

void set_table(int nrows, int ncols, const std::vector<Row>& rows) {
    RASTER_NROWS = nrows;
    RASTER_NCOLS = ncols;
    CELLS_FOR_STATES.allocate(Bounds{1, static_cast<int>(rows.size())}, Bounds{1, 4});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        CELLS_FOR_STATES(k, NZS) = rows[i].zone;
        CELLS_FOR_STATES(k, ROWS) = rows[i].row;
        CELLS_FOR_STATES(k, COLS) = rows[i].col;
        CELLS_FOR_STATES(k, W) = rows[i].weight;
    }
    CELL_START.allocate(Bounds{1, 0});
    CELL_TABLE_ROWS.allocate(Bounds{1, 0});
}

TEST(CellIndex, RowsOfEachCellInTableOrder) {
    // A grid of 2 rows and 3 columns: cells 1 2 3 / 4 5 6.
    set_table(2, 3,
              {{1, 2, 3, 1},      // row 1: cell 6
               {2, 1, 1, 1},      // row 2: cell 1
               {3, 2, 3, 1},      // row 3: cell 6
               {1, 1.5f, 2, 1},   // row 4: not a whole row, no cell
               {2, 1, 2, 1},      // row 5: cell 2
               {1, 2, 3, 1},      // row 6: cell 6
               {3, 1, 1, 1}});    // row 7: cell 1
    ASSERT_EQ(index_cells(7), 0);
    // Rows per cell: 2, 1, 0, 0, 0, 3.
    const std::vector<int> start = {1, 3, 4, 4, 4, 4, 7};
    const std::vector<int> rows = {2, 7, 5, 1, 3, 6};
    ASSERT_EQ(CELL_START.upper(0), 7);
    for (int id = 1; id <= 7; ++id) EXPECT_EQ(CELL_START(id), start[static_cast<std::size_t>(id - 1)]) << id;
    ASSERT_EQ(CELL_TABLE_ROWS.upper(0), 6);
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(CELL_TABLE_ROWS(p), rows[static_cast<std::size_t>(p - 1)]) << p;
}

TEST(CellIndex, RowOffTheGridIsRefusedBeforeAnythingIsBuilt) {
    struct Case {
        const char* what;
        Row off;
    };
    const Case cases[] = {
        {"row beyond the grid", {1, 3, 1, 1}},
        {"column beyond the grid", {1, 1, 4, 1}},
        {"row 0", {1, 0, 1, 1}},
        {"column below 1", {1, 1, 0.5f, 1}},
        {"far beyond any whole number", {1, 1e30f, 1, 1}},
    };
    for (const Case& c : cases) {
        set_table(2, 3, {{1, 1, 1, 1}, {2, 2, 3, 1}, c.off, {1, 2, 2, 1}});
        EXPECT_EQ(index_cells(4), 3) << c.what;
        EXPECT_FALSE(CELL_START.allocated()) << c.what;
        EXPECT_FALSE(CELL_TABLE_ROWS.allocated()) << c.what;
    }
}

}  // namespace
}  // namespace talven
