#include "program/inputs_read_again.hpp"

#include <string>
#include <string_view>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/read_again.hpp"
#include "forcing/zone_value_files.hpp"

namespace talven {

void check_inputs_read_again() {
    const bool calibration = RUN_MODE == 1;
    if (!calibration && TMMON_SOURCE != 1) return;
    const std::string_view reason =
        calibration ? "a calibration reads it again for every model run"
                    : "the monthly temperatures are computed from it before the model run reads it again";

    std::string why = why_not_readable_again(input_path(MET_DEFAULTS_NAME));
    if (!why.empty())
        stop_with_error(ErrorNumber::MetDefaultsFault,
                        {"", free_text("Error opening ", MET_DEFAULTS_NAME),
                         free_text("ERROR: \"", input_path(MET_DEFAULTS_NAME), "\" ", why, ": ", reason)});
    check_zone_files_readable_again(!calibration, reason);
    if (!calibration) return;

    why = why_not_readable_again(input_path(RADIATION_TABLE_NAME));
    if (!why.empty())
        stop_with_error(ErrorNumber::RadiationTableFault,
                        {free_text("ERROR opening/reading ", input_path(RADIATION_TABLE_NAME)),
                         free_text("ERROR: \"", input_path(RADIATION_TABLE_NAME), "\" ", why, ": ", reason)},
                        false);
    if (STATE_SOURCE == 1) {
        why = why_not_readable_again(input_path(STATE_FILE_NAME));
        if (!why.empty())
            stop_with_error(ErrorNumber::StateFileNotOpened,
                            {free_text("Error opening ", STATE_FILE_NAME),
                             free_text("ERROR: \"", input_path(STATE_FILE_NAME), "\" ", why, ": ", reason)});
    }
}

}  // namespace talven
