#pragma once
// One calibration pass: the vectors and settings that the driver keeps for the pass and hands to
// its steps and to the method, and the steps of the pass in their order.
#include "calibration/calibration_data.hpp"

namespace talven {

// The driver's data of one pass (parameter vectors 1:58, used at 1..P_NUM).
struct CalibrationPass {
    ParameterVector P_VAL = make_parameter_vector();     // current value, the methods' decision variable
    ParameterVector P_LCSTR = make_parameter_vector();   // lower bound
    ParameterVector P_UCSTR = make_parameter_vector();   // upper bound
    ParameterVector P_STEP = make_parameter_vector();    // Rosenbrock step or DStep step count
    ParameterVector P_MSTART = make_parameter_vector();  // mean start value of the selected elements
    ParameterVector P_OPT = make_parameter_vector();     // best vector found
    ParameterVector P_INI = make_parameter_vector();     // vector at the start of the optimization
    float OPT_SETTING = 0.0f;                            // the method's real setting
    int OPT_MAXITER = 0;                                 // maximum number of iterations
};

// Step 1 and 2: method menu (OPTMETHOD, P_MAXNUM) and modification menu (P_MODMETHOD).
void choose_optimization_method();
void choose_modification_method();
// Step 3: the parameters with their elements, start values, bounds and steps, and the summary.
// False when the pass starts again (cancelled, zero mean under relative or mixed, summary not "y").
bool specify_parameters(CalibrationPass& pass);
// Step 4: the objective functions; returns once the summary was answered "y".
void specify_objectives();
// Step 5: method settings, maximum iterations and the monitor-file name (OPTFILE).
void specify_method_settings(CalibrationPass& pass);
// Step 6: opens the monitor file and writes its header.
void write_monitor_header(const CalibrationPass& pass);
// Steps 7 and 8, the initial run and the chosen method, belong to the driver of the pass, which
// stands above the methods.
// Step 9: the result report (console, then monitor file).
void write_optimization_report(const MethodName& method, const ParameterVector& P_INI,
                               const ParameterVector& P_OPT);
// Step 10: the save and print menu, until its answer 0.
void save_and_print_menu();

}  // namespace talven
