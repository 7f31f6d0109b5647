#include "results/step_files_check.hpp"

#include <string>
#include <vector>

#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"

namespace talven {

namespace {

// The level-3 files written after the last step, opened and emptied only then (where one cannot
// be made, the run stops there, with every other file complete): the long-term means and the
// zone-mean tables.
bool written_at_the_end(std::string_view name) {
    if (name == ANNUAL_MEANS_NAME || name == SEASONAL_MEANS_NAME) return true;
    for (std::string_view table : ZONE_MEAN_TABLE_NAMES)
        if (name == table) return true;
    return false;
}

}  // namespace

void open_step_files_of_run() {
    std::vector<std::string> step_files;
    for (const std::string& name : step_file_names(OUTPUTTYPE, OUTCONTROL >= 1))
        if (!written_at_the_end(name)) step_files.push_back(output_path(name));
    std::string failed;
    if (!open_step_files(step_files, failed)) stop_on_write_failure(failed);
}

}  // namespace talven
