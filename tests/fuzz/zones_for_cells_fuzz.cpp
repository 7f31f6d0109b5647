// The zones-for-cells file of the fixture basin on arbitrary text, through the reader and the cell
// index of the grid: read or refused, never a crash, a hang or a grid of absurd size, and the index
// of a file taken holds each table row of a whole cell once, in its own cell, in table order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/free_reader.hpp"
#include "fuzz/fuzz_support.hpp"
#include "results/grid_settings.hpp"
#include "results/zones_for_cells.hpp"
#include "results/zones_for_cells_file.hpp"

using namespace talven;

namespace {

// The cell of table row k on the grid, 0 when its grid row or column is not a whole number.
long cell_of(long k) {
    const float r = CELLS_FOR_STATES(k, ROWS), c = CELLS_FOR_STATES(k, COLS);
    if (!(r >= 1.0f && r <= static_cast<float>(RASTER_NROWS) && c >= 1.0f && c <= static_cast<float>(RASTER_NCOLS)))
        std::abort();  // a row off the grid was taken
    if (static_cast<float>(static_cast<int>(r)) != r || static_cast<float>(static_cast<int>(c)) != c) return 0;
    return (static_cast<long>(r) - 1) * RASTER_NCOLS + static_cast<long>(c);
}

void check_cell_index() {
    const long n = CELLS_FOR_STATES.allocated() ? CELLS_FOR_STATES.upper(0) : 0;
    const long ncells = static_cast<long>(RASTER_NROWS) * RASTER_NCOLS;
    long whole = 0;
    for (long k = 1; k <= n; ++k)
        if (cell_of(k) != 0) ++whole;
    if (CELL_START(1) != 1 || CELL_START(static_cast<int>(ncells) + 1) != whole + 1) std::abort();
    for (long id = 1; id <= ncells; ++id) {
        const int first = CELL_START(static_cast<int>(id)), end = CELL_START(static_cast<int>(id) + 1);
        if (end < first) std::abort();
        long previous = 0;
        for (int p = first; p < end; ++p) {
            const long k = CELL_TABLE_ROWS(p);
            if (k <= previous || k > n || cell_of(k) != id) std::abort();
            previous = k;
        }
    }
}

}  // namespace

// Inputs reach every bound of the file: the small bounds of the reader (fuzz::SMALL_CAPACITIES),
// and the line bound of the file without a raster header (ZONES_FILE_OTHER_LINES lines and one
// per zone of the fixture basin's five), with lines of two bytes, a value and its line end, and 64
// lines to spare for the keys that switch the grid files off.
// A file taken is read to its end, so it is within the reader's bounds.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::size_t line_bound_bytes = 2 * (ZONES_FILE_OTHER_LINES + 5 + 64);
    fuzz::set_max_len(argc, argv, std::max(fuzz::SMALL_CAPACITIES_REACHED, line_bound_bytes) + fuzz::BEYOND_BOUND);
    fuzz::bounds_reached().set_bounds({LineFault::TooLong, LineFault::NoValueBeyondCapacity,
                                       LineFault::NoValueCharactersBeyondCapacity, LineFault::BeyondBound});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process(true);
    set_reader_ceiling(fuzz::SMALL_CAPACITIES);
    std::filesystem::create_directories("output/grid");
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::bounds_reached().input(size);
    fuzz::write_text_file("input/zones_for_cells.txt", text);
    ZONES_FILE = "zones_for_cells.txt";
    RASTER_FLAG = 1;
    OUTPUT_PATH = "output/";
    const bool stopped = fuzz::run_reader([] { read_zones_for_cells(); });
    if (!stopped && RASTER_HEADER_READ) check_cell_index();
    if (!stopped && !fuzz::within_capacities(text, fuzz::SMALL_CAPACITIES)) std::abort();
    return 0;
}
