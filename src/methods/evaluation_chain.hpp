#pragma once
// The evaluation of one candidate parameter vector, the same for every optimization method: the
// candidate into the model parameter arrays, one model run, the statistics and their
// transformation; for the single-objective methods also the weighted combination, the monitor
// row and the best-so-far rule. The end lines of every method are here too.
#include "calibration/calibration_data.hpp"

namespace talven {

// A stand-in for the model in tests of the methods: fills OF_VAL(1..OF_NUM) from the candidate
// in place of the parameter transfer, the model run and compute_statistics.
using EvaluationSeam = void (*)(const ParameterVector& P_VAL);
// Installs a stand-in; nullptr gives the model back.
void set_evaluation_seam(EvaluationSeam seam);

// Every parameter I = 1..P_NUM into the model (in increasing order), run_model,
// compute_statistics (OF_VAL) and transform_statistics (OF_TRA). Values the model cannot run
// (parameter_set_fault) are not run: the console says why ("run not made: ..."), and every OF_VAL
// is NaN. `after_model_run`, when given, is called right after the model run, or where it would
// have been, with whether it was made (after the stand-in, when one is installed, with true),
// before the statistics: Monte Carlo writes its run file there. True when the model was run.
bool evaluate_candidate(const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                        const ParameterVector& P_UCSTR, const ParameterVector& P_MSTART,
                        void (*after_model_run)(bool run_made) = nullptr);

// The evaluation of the single-objective methods (Rosenbrock, DDS, SCE, PSO, DStep): the
// candidate evaluated, combine_objectives (OFC_NEW), the monitor row (with `particle` as its
// particle number for PSO), then the best-so-far rule. True when the candidate became the best.
bool evaluate_weighted_candidate(const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                                 const ParameterVector& P_UCSTR, ParameterVector& P_OPT,
                                 const ParameterVector& P_MSTART, int particle = 1);

// Best so far: only an OFC_NEW strictly below OFC_OPT (never a NaN) replaces OFC_OPT, OF_OPT
// (1..OF_NUM) and P_OPT (1..P_NUM). True when it did.
bool take_best_so_far(const ParameterVector& P_VAL, ParameterVector& P_OPT);

// "...end of optimization" and an empty line on the console, then in the monitor file. The
// method's closing message follows through console_and_monitor_line.
void write_end_of_optimization();

}  // namespace talven
