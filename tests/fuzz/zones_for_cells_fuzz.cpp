// The zones-for-cells file of the fixture basin on arbitrary text: read or refused, never a
// crash, a hang or a grid of absurd size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"
#include "results/zones_for_cells_file.hpp"

using namespace talven;

// Inputs reach both bounds of the file: a line beyond the reader's line limit, and a file that
// goes on beyond its line bound (ZONES_FILE_OTHER_LINES lines and one per zone of the basin and
// cell of the grid; for the five zones of the fixture basin an empty line of one byte counts as a
// line, so the bound of any grid of up to 200 000 cells lies within the line limit).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::size_t line_bound_bytes = ZONES_FILE_OTHER_LINES + 5 * 200000;
    fuzz::set_max_len(argc, argv, std::max(DEFAULT_LINE_LIMIT, line_bound_bytes) + fuzz::BEYOND_BOUND);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process(true);
    std::filesystem::create_directories("output/grid");
    fuzz::write_text_file("input/zones_for_cells.txt", std::string(reinterpret_cast<const char*>(data), size));
    ZONES_FILE = "zones_for_cells.txt";
    RASTER_FLAG = 1;
    OUTPUT_PATH = "output/";
    fuzz::run_reader([] { read_zones_for_cells(); });
    return 0;
}
