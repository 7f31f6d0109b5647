// The zones-for-cells file of the fixture basin on arbitrary text: read or refused, never a
// crash, a hang or a grid of absurd size.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"

using namespace talven;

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
