#include "program/inputs_read_again.hpp"

#include <string>
#include <string_view>

#include "control/console.hpp"
#include "control/error_log.hpp"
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

    std::string why = why_not_readable_again("input/MetDefaults.txt");
    if (!why.empty())
        stop_with_error(13, {"", free_text("Error opening MetDefaults.txt"),
                             free_text("ERROR: \"input/MetDefaults.txt\" ", why, ": ", reason)});
    check_zone_files_readable_again(!calibration, reason);
    if (!calibration) return;

    why = why_not_readable_again("input/radmat.par");
    if (!why.empty())
        stop_with_error(12, {free_text("ERROR opening/reading input/radmat.par"),
                             free_text("ERROR: \"input/radmat.par\" ", why, ": ", reason)},
                        false);
    if (STATE_SOURCE == 1) {
        why = why_not_readable_again("input/statevar.dmp");
        if (!why.empty())
            stop_with_error(8, {free_text("Error opening statevar.dmp"),
                                free_text("ERROR: \"input/statevar.dmp\" ", why, ": ", reason)});
    }
}

}  // namespace talven
