#include "results/step_files_check.hpp"

#include <string>
#include <vector>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"

namespace talven {

void check_step_files_writable() {
    for (const std::string& name : step_file_names(OUTPUTTYPE, OUTCONTROL >= 1)) {
        const std::string path = output_path(name);
        if (!can_open_in_place(path)) stop_on_write_failure(path);
    }
}

}  // namespace talven
