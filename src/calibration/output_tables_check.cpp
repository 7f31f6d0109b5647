#include "calibration/output_tables_check.hpp"

#include <filesystem>
#include <string>

#include "control/console.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/own_output_files.hpp"
#include "control/read_again.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"
#include "results/zones_for_cells_file.hpp"

namespace talven {

namespace {

void say_not_ready(const std::string& what) {
    console_line("");
    free_line("ERROR: ", what, " - no model run, back to the menu");
}

// The zones-for-cells file as the run will read it, by the same reader: false after a line that
// says why the run could not take it. `z` then holds the grid switch and the output path.
bool zones_file_ready(ZonesForCells& z) {
    // The name was checked where it was read (WRITERASTERS of defaults.txt).
    const std::string path = input_path(ZONES_FILE.trimmed());
    // This check reads the file, and the run reads it again from its start.
    const std::string refusal = read_again_refusal(
        path, {"the zones-for-cells file ", "", "the output-tables run would read it again after this check"});
    if (!refusal.empty()) {
        say_not_ready(refusal);
        return false;
    }
    // What the last reading built is given back before the file is read again.
    release_grid_tables();
    FreeReader in;
    if (!in.open(path)) {
        say_not_ready("the zones-for-cells file \"" + path + "\" " + in.open_failure().text());
        return false;
    }
    z = zones_for_cells_from_settings();
    ZonesFileFault fault;
    // A line beyond the file's bound, far too long or one blank line too many is a fault at its
    // line like any other (the reading refuses the file at it), so the program does not end
    // here: the calibration is not lost.
    if (!read_zones_for_cells_file(in, z, fault)) {
        say_not_ready(zones_fault_text(path, fault));
        return false;
    }
    return true;
}

}  // namespace

bool output_tables_run_ready() {
    // The run would stop at its first step, and the best set, held only in memory, would be lost.
    if (OUTPUTTYPE < 0 || OUTPUTTYPE > 3) {
        say_not_ready("OUTPUTTYPE in \"" + std::string(DEFAULTS_NAME) + "\" is " + std::to_string(OUTPUTTYPE) +
                      ", not 0, 1, 2 or 3: the run would stop at its first time step");
        return false;
    }
    if (RASTER_FLAG == 1) {
        ZonesForCells z;
        if (!zones_file_ready(z)) return false;
        // The file says whether grid files are written and under which folder prefix.
        if (z.write_output == 1) {
            const std::string folder = first_missing_grid_folder(z.output_path.trimmed());
            if (!folder.empty()) {
                say_not_ready("the folder \"" + folder + "\" for the grid files is missing");
                return false;
            }
        }
    }
    if (OUTPUTTYPE == 3) {
        std::error_code ec;
        if (!std::filesystem::is_directory(STEP_ZONE_TABLE_FOLDER, ec)) {
            say_not_ready("the folder \"" + std::string(STEP_ZONE_TABLE_FOLDER) + "\" for the zone tables is missing");
            return false;
        }
    }
    return true;
}

}  // namespace talven
