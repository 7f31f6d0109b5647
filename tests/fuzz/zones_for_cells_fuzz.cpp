// The zones-for-cells file of the fixture basin on arbitrary text, through the reader and the cell
// index of the grid: read or refused, never a crash, a hang or a grid of absurd size, and the index
// of a file taken holds each table row of a whole cell once, in its own cell, in table order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "control/free_reader.hpp"
#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"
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

// True when the lines of a file taken are within the reader's bounds up to a line "file_end" (the
// first that ends the read, by the reader's own rule of the key lines, is_key_line; a line
// "file_end" that is the value line of a key does not) or, without one, to the end of the file. The bounds count from the first line, so the lines up to the end of
// the read are within them when the lines up to some line "file_end" are: the file is within them
// unless a line that breaks them comes before every line "file_end".
bool read_part_within_capacities(std::string_view text) {
    const ReaderCeiling& c = fuzz::SMALL_CAPACITIES;
    const std::vector<std::string_view> lines = fuzz::lines_of(text);
    long lines_without = 0;
    long long characters = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].size() > c.line_limit) return false;
        if (fuzz::without_value(lines[k], k == 0)) {
            ++lines_without;
            characters += fuzz::characters_without_value(lines[k], k == 0);
            if (lines_without > c.lines_without_value || characters > c.characters_without_value) return false;
        }
        if (is_key_line(lines[k], "file_end")) return true;
    }
    return true;
}

}  // namespace

// Inputs reach every bound of the file: the small bounds of the reader (fuzz::SMALL_CAPACITIES),
// and the line bound of the file without a raster header (ZONES_FILE_OTHER_LINES lines and one
// per zone of the fixture basin's five), with lines of two bytes, a value and its line end, and 64
// lines to spare for the keys that switch the grid files off.
// A file taken is within the reader's bounds up to its end or its line "file_end".
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::size_t line_bound_bytes = 2 * (ZONES_FILE_OTHER_LINES + 5 + 64);
    fuzz::initialize_target(argc, argv, std::max(fuzz::SMALL_CAPACITIES_REACHED, line_bound_bytes) + fuzz::BEYOND_BOUND,
                            fuzz::reader_bounds_and_line_bound());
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
    std::string console;
    const bool stopped = fuzz::run_reader([] { read_zones_for_cells(); }, &console);
    fuzz::check_named_lines(console, text);
    if (!stopped && RASTER_HEADER_READ) check_cell_index();
    if (!stopped && !read_part_within_capacities(text)) std::abort();
    return 0;
}
