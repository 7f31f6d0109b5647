/*
 * Prepares a run in a fixed order: the input folder must exist, the defaults are read, the
 * parameter file must open before it is read and the topology determined, then the data file must
 * open; each failure stops the run with its own code.
 */
#include "control/setup_dialogue.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

#include "basin/parameter_file.hpp"
#include "basin/topology.hpp"
#include "control/console.hpp"
#include "control/defaults_file.hpp"
#include "control/error_log.hpp"
#include "control/model_data.hpp"

namespace talven {

namespace {

// A test that input/<name> opens for reading; nothing is read.
bool input_file_opens(const Text50& name) {
    std::FILE* f = std::fopen(("input/" + name.str()).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

void set_up_run() {
    std::error_code ec;
    if (!std::filesystem::is_directory("input", ec)) {
        stop_with_error(77, {"", free_text("ERROR: input folder does not exist!")});
    }
    read_defaults_file();
    if (!input_file_opens(PARAFILE)) stop_with_error(3, {""});
    read_parameter_file();
    determine_topology();
    if (!input_file_opens(DATAFILE)) stop_with_error(4, {"", free_text("ERROR: could not find data file!")});
}

}  // namespace talven
