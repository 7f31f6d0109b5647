#include "results/step_files_check.hpp"

#include <cerrno>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"

namespace talven {

namespace {

// The level-3 files written after the last step, emptied only then.
bool written_at_the_end(std::string_view name) { return name == ANNUAL_MEANS_NAME || name == SEASONAL_MEANS_NAME; }

}  // namespace

void open_step_files_of_run() {
    std::vector<std::string> step_files, end_files;
    for (std::string_view name : fixed_step_file_names(OUTPUTTYPE))
        (written_at_the_end(name) ? end_files : step_files).push_back(output_path(name));
    if (OUTPUTTYPE >= 3) {
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            if (BASIN_SIM(NB) != 1) continue;
            std::string name(SUBBASIN_MONITOR_STEM);
            fmt::put_im(name, NB, 4, 4);
            step_files.push_back(output_path(name + ".txt"));
        }
        if (OUTCONTROL >= 1)
            for (std::string_view table : ZONE_MEAN_TABLE_NAMES) end_files.push_back(output_path(table));
    }
    for (const std::string& path : end_files)
        if (!can_open_in_place(path)) stop_on_write_failure(path);
    std::string failed;
    if (!open_step_files(step_files, failed)) stop_on_write_failure(failed);
}

}  // namespace talven
