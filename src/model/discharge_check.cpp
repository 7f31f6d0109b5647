#include "model/discharge_check.hpp"

#include <string>

#include "control/console.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "forcing/series_dates.hpp"

namespace talven {

namespace {
// Written and read only by the thread that routes, and read after the run.
bool discharge_failed = false;
}  // namespace

void forget_discharge_failure() { discharge_failed = false; }

void discharge_not_finite(int NB, int ND) {
    if (RUN_MODE == 1) {
        discharge_failed = true;
        return;
    }
    console_line("");
    free_line("ERROR: the simulated discharge of subbasin " + std::to_string(NB) + " is not a finite number at step " +
              std::to_string(ND) + " (" + date_text(step_date(ND)) + ")");
    // A state of the file far beyond what the basin holds (a routing inflow of -1e30) makes the
    // discharge no number from the first steps on: the run says where its states came from.
    if (STATE_SOURCE == 1)
        free_line("The states at the start of this run were read from \"", input_path(STATE_FILE_NAME), "\".");
    free_line("The program is terminated.");
    stop_program(1);
}

bool discharge_of_last_run_finite() { return !discharge_failed; }

}  // namespace talven
