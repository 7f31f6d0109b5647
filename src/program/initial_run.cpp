// The start of the optimization of a pass: the start vector becomes the initial and the best
// parameter set, the model is run once with it (the initial run), its objective values become the
// initial and the best values, row 0 is written, and the chosen method is called.
#include "program/initial_run.hpp"

#include <cmath>
#include <string>

#include "calibration/monitor_file.hpp"
#include "calibration/monitor_header.hpp"
#include "calibration/parameter_set_fault.hpp"
#include "calibration/optimization_method.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/stop.hpp"
#include "control/time_stamp.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/montecarlo_run_file.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

// True when objective k leaves the combined value undefined: a NaN term of non-zero weight, or a
// term that its weight makes NaN.
bool objective_is_undefined(int k) {
    const float value = OF_TRA(k);
    const float weight = OF_RSPEC(k, OF_WEIGHT);
    if (std::isnan(value)) return weight != 0.0f;
    return std::isnan(value * weight);
}

// A weighted method cannot improve on an initial run without a combined value (a NaN value is
// never an improvement): true (after the messages) when the initial run gives none.
bool initial_run_has_no_combined_value() {
    bool undefined = std::isnan(OFC_NEW);
    for (int k = 1; k <= OF_NUM; ++k) {
        if (!objective_is_undefined(k)) continue;
        undefined = true;
        std::string line = " ERROR: the initial run gives no value for objective ";
        fmt::put_i_min(line, k);
        line += " (";
        line += STAT_NAME(OF_ISPEC(k, OF_STATISTIC)).trimmed();
        line += " of subbasin ";
        fmt::put_i_min(line, OF_ISPEC(k, OF_SUBBASIN));
        line += ")!";
        console_and_monitor_line(line);
    }
    if (!undefined) return false;
    console_and_monitor_line(" ERROR: the initial run gives no combined objective value!");
    console_and_monitor_line(" No optimization method can improve on it: the optimization is not started.");
    return true;
}

void dispatch_method(CalibrationPass& p) {
    const OptimizationMethod* method = find_optimization_method(OPTMETHOD);
    if (method == nullptr) {
        // The method menu sets only the names of the table: an inconsistent state.
        wait_for_enter();
        stop_with_message("ERROR: No such optimization method.");
    }
    method->run(p);
}

}  // namespace

bool run_initial_and_method(CalibrationPass& pass) {
    const bool weighted = is_weighted_method(OPTMETHOD);
    // Monte Carlo writes a run file for every model run into output/res, which the program does
    // not create: without the folder, or with one the run files cannot be made in (a link on its
    // way that leads out of output/), no model run is made and no run file is written, the monitor
    // file holds the error, and the pass is asked again.
    const OptimizationMethod* method = find_optimization_method(OPTMETHOD);
    const std::string run_folder_fault =
        method != nullptr && method->run_files ? montecarlo_run_folder_fault() : std::string();
    if (!run_folder_fault.empty()) {
        console_line("");
        console_and_monitor_line(" ERROR: the folder \"" + montecarlo_run_folder() + "\" for the Monte Carlo run files " +
                                 run_folder_fault + " - the optimization is not started");
        close_monitor_file();
        console_answer_refused();
        return false;
    }
    console_empty_lines(4);
    free_line("##### Start of optimization #####");
    for (int I = 1; I <= P_NUM; ++I) {
        pass.P_OPT(I) = pass.P_VAL(I);
        pass.P_INI(I) = pass.P_VAL(I);
    }
    write_monitor_column_header();
    get_date_time_values(OPT_START_TIME);

    // The start vector goes into the model before the initial run, as for every later candidate,
    // so that row 0 and the initial values belong to exactly the set P_INI and P_OPT hold.
    const bool run_made = evaluate_candidate(pass.P_VAL, pass.P_LCSTR, pass.P_UCSTR, pass.P_MSTART);
    for (int k = 1; k <= OF_NUM; ++k) {
        OF_INI(k) = OF_VAL(k);
        OF_OPT(k) = OF_VAL(k);
    }
    if (weighted) {
        combine_objectives();
        OFC_INI = OFC_NEW;
        OFC_OPT = OFC_NEW;
    }
    OPT_ITER = 0;
    write_monitor_row(1, pass.P_VAL);

    // Every method hands back its start set when it finds nothing better: a start set the model
    // cannot run is no result of any method.
    if (!run_made) {
        console_and_monitor_line(" ERROR: the start values cannot be run: " + parameter_set_fault() + "!");
        console_and_monitor_line(" The optimization is not started.");
        close_monitor_file();
        console_answer_refused();  // the pass is asked again
        return false;
    }
    // The multi-objective methods take any initial run: their fronts count a NaN objective as
    // worse than any number, so a start set with one stays on the front only while it is best in
    // another objective.
    if (weighted && initial_run_has_no_combined_value()) {
        close_monitor_file();
        console_answer_refused();  // the pass is asked again
        return false;
    }
    dispatch_method(pass);
    return true;
}

}  // namespace talven
