#include "results/step_files_check.hpp"

#include <string>
#include <vector>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"

namespace talven {

void check_step_files_writable() {
    std::vector<std::string> names;
    for (std::string_view name : fixed_step_file_names(OUTPUTTYPE)) names.emplace_back(name);
    if (OUTPUTTYPE >= 3) {
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            if (BASIN_SIM(NB) != 1) continue;
            std::string name(SUBBASIN_MONITOR_STEM);
            fmt::put_im(name, NB, 4, 4);
            names.push_back(name + ".txt");
        }
        if (OUTCONTROL >= 1)
            for (std::string_view table : ZONE_MEAN_TABLE_NAMES) names.emplace_back(table);
    }
    for (const std::string& name : names) {
        const std::string path = output_path(name);
        if (!can_open_in_place(path)) stop_on_write_failure(path);
    }
}

}  // namespace talven
