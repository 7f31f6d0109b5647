#include "methods/evaluation_chain.hpp"

#include <limits>
#include <string>

#include "calibration/monitor_file.hpp"
#include "calibration/parameter_set_fault.hpp"
#include "calibration/parameter_transfer.hpp"
#include "control/console.hpp"
#include "model/discharge_check.hpp"
#include "model/run_model.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {
EvaluationSeam evaluation_seam = nullptr;
}  // namespace

void set_evaluation_seam(EvaluationSeam seam) { evaluation_seam = seam; }

bool evaluate_candidate(const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                        const ParameterVector& P_UCSTR, const ParameterVector& P_MSTART,
                        void (*after_model_run)(bool run_made)) {
    bool run_made = true;
    if (evaluation_seam != nullptr) {
        evaluation_seam(P_VAL);
        if (after_model_run != nullptr) after_model_run(true);
    } else {
        for (int I = 1; I <= P_NUM; ++I) apply_parameter_value(I, P_VAL, P_LCSTR, P_UCSTR, P_MSTART);
        // Values where the model's formulas are not defined are never run: the line says why, in
        // place of the lines of a model run.
        const std::string fault = parameter_set_fault();
        run_made = fault.empty();
        if (run_made) {
            run_model();
            if (after_model_run != nullptr) after_model_run(true);
            compute_statistics();
        } else {
            free_line("run not made: " + fault);
            if (after_model_run != nullptr) after_model_run(false);
        }
        // A run not made, or one whose discharge was not a finite number, has no statistics: its
        // objectives are undefined, which no method ever takes for an improvement.
        if (!run_made || !discharge_of_last_run_finite()) {
            for (int k = 1; k <= OF_NUM; ++k) OF_VAL(k) = std::numeric_limits<float>::quiet_NaN();
        }
    }
    transform_statistics();
    return run_made;
}

bool evaluate_weighted_candidate(const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                                 const ParameterVector& P_UCSTR, ParameterVector& P_OPT,
                                 const ParameterVector& P_MSTART, int particle) {
    evaluate_candidate(P_VAL, P_LCSTR, P_UCSTR, P_MSTART);
    combine_objectives();
    write_monitor_row(particle, P_VAL);
    return take_best_so_far(P_VAL, P_OPT);
}

bool take_best_so_far(const ParameterVector& P_VAL, ParameterVector& P_OPT) {
    if (!(OFC_NEW < OFC_OPT)) return false;
    OFC_OPT = OFC_NEW;
    for (int k = 1; k <= OF_NUM; ++k) OF_OPT(k) = OF_VAL(k);
    for (int I = 1; I <= P_NUM; ++I) P_OPT(I) = P_VAL(I);
    return true;
}

void write_end_of_optimization() {
    console_line("...end of optimization");
    console_line("");
    monitor_line("...end of optimization");
    monitor_line("");
}

}  // namespace talven
