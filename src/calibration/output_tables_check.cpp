#include "calibration/output_tables_check.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "control/console.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"

namespace talven {

namespace {

std::string_view trimmed_right(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A line as the zones-for-cells reader looks at it for a key: its first 50 characters without
// leading and trailing blanks.
std::string key_of(const std::string& raw) {
    std::string_view cut = std::string_view(raw).substr(0, 50);
    const std::size_t first = cut.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(trimmed_right(cut.substr(first)));
}

void say_missing(const std::string& what) {
    console_line("");
    free_line("ERROR: ", what, " - no model run, back to the menu");
}

}  // namespace

bool output_tables_run_ready() {
    if (RASTER_FLAG == 1) {
        const std::string name(ZONES_FILE.trimmed());
        const std::string path = "input/" + name;
        std::ifstream in;
        if (input_name_fault(name, Text50::length()) == NameFault::None) in.open(path);
        if (!in) {
            say_missing("the zones-for-cells file \"" + path + "\" is missing");
            return false;
        }
        // The two settings that decide which folders the grid files need.
        int write_output = 1;
        std::string output_path(OUTPUT_PATH.trimmed());
        std::string line;
        std::string previous_key;
        while (std::getline(in, line)) {
            if (previous_key.starts_with("write_output:")) {
                FreeReader reader;
                reader.open_text(line, path);
                std::int32_t v = 0;
                if (reader.read({item(v)}) == ReadStatus::Ok) write_output = v;
            } else if (previous_key == "output_path:") {
                output_path = std::string(trimmed_right(std::string_view(line).substr(0, 50)));
            }
            previous_key = key_of(line);
            if (previous_key == "---") break;
        }
        if (write_output == 1 && is_safe_relative_name(output_path + "grid")) {
            const std::string folder = first_missing_grid_folder(output_path);
            if (!folder.empty()) {
                say_missing("the folder \"" + folder + "\" for the grid files is missing");
                return false;
            }
        }
    }
    if (OUTPUTTYPE == 3) {
        std::error_code ec;
        if (!std::filesystem::is_directory("pln/output/", ec)) {
            say_missing("the folder \"pln/output/\" for the zone tables is missing");
            return false;
        }
    }
    return true;
}

}  // namespace talven
