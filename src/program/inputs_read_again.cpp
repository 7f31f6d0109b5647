/*
 * Runs read_again_refusal on each input that is read more than once and stops with that file's
 * error number at the first refusal. The meteorological defaults and the zone files are checked in
 * both cases; the radiation table and the state file are checked only for a calibration.
 */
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
    // A single run whose monthly temperatures come from the parameter file reads nothing twice.
    if (!calibration && TMMON_SOURCE != 1) return;
    const std::string_view reason =
        calibration ? "a calibration reads it again for every model run"
                    : "the monthly temperatures are computed from it before the model run reads it again";

    const ReadAgainWords words{"ERROR: ", "", reason};
    const std::string met = read_again_refusal(input_path(MET_DEFAULTS_NAME), words);
    if (!met.empty())
        stop_with_error(ErrorNumber::MetDefaultsFault,
                        {"", free_text("Error opening ", MET_DEFAULTS_NAME), free_text(met)});
    check_zone_files_readable_again(!calibration, reason);
    if (!calibration) return;

    const std::string radiation = read_again_refusal(input_path(RADIATION_TABLE_NAME), words);
    if (!radiation.empty())
        stop_with_error(ErrorNumber::RadiationTableFault,
                        {free_text("ERROR opening/reading ", input_path(RADIATION_TABLE_NAME)), free_text(radiation)},
                        false);
    // STATE_SOURCE is 1 when the set-up dialogue's second state choice was taken; otherwise the
    // state file is never read, so it is not checked.
    if (STATE_SOURCE == 1) {
        const std::string state = read_again_refusal(input_path(STATE_FILE_NAME), words);
        if (!state.empty())
            stop_with_error(ErrorNumber::StateFileNotOpened,
                            {free_text("Error opening ", Text50(STATE_FILE_NAME).padded()), free_text(state)});
    }
}

}  // namespace talven
