// The calibration job: the start of the calibration, the passes with their steps in order, the
// work after the method (best set applied, report, monitor file closed, save and print menu) and
// the final menu, whose quit choice ends the program.
#include "program/optimization_menu.hpp"

#include <cstdint>
#include <string>

#include "control/spacing_lines.hpp"
#include "control/time_stamp.hpp"
#include "calibration/calibration_answers.hpp"
#include "calibration/calibration_data.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/monitor_file.hpp"
#include "calibration/parameter_catalogue.hpp"
#include "calibration/parameter_store.hpp"
#include "calibration/parameter_transfer.hpp"
#include "control/console.hpp"
#include "control/defaults_file.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "program/initial_run.hpp"

namespace talven {

namespace {

// A calibration compares simulated with observed discharge of a subbasin that is simulated: when
// no subbasin of the basin is, no objective can name one (the objective step would ask for ever),
// and the calibration is not started.
void refuse_calibration_without_subbasin() {
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        if (BASIN_SIM(NB) == 1) return;
    std::string text = "ERROR: no subbasin of the basin (";
    if (NB_COUNT >= 1) {
        text += "1 to ";
        fmt::put_i_min(text, NB_COUNT);
    } else {
        text += "it has none";
    }
    text += ") is simulated - a calibration needs one to evaluate, it is not started!";
    free_line(text);
    stop_program(1);
}

// Once, on entry: the element tables are made for the basin read, the stored copy takes the
// parameter set the program started with, the per-zone output tables are switched off and the
// parameter catalogue is filled.
void start_calibration() {
    allocate_calibration_data();
    allocate_element_tables();
    write_blank_lines(3);
    free_line("%%%%%%%%%%%%%%% optimization %%%%%%%%%%%%%%%");
    OPTFILE_DEFAULT = monitor_file_name_as_written();
    // The monitor file of defaults.txt is taken without a question: one that cannot be used stops
    // the calibration here, before any model run.
    check_monitor_file_name();
    console_prompt(" original");
    STORE_FLAG = 1;
    store_restore_parameters();
    OUTCONTROL = 0;
    init_parameter_catalogue();
}

// The head of every pass (also of a pass started again from one of its steps).
void start_pass() {
    OPTMETHOD = "none";
    P_ID.fill(0);
    write_blank_lines(4);
    free_line("##### Optimization #####");
    RUN_MODE = 1;
    write_blank_lines(4);
    free_line("##### Specification of optimization method #####");
    write_blank_lines(1);
}

// After the method: the best set goes into the model parameter arrays (each value clamped to its
// bounds), the result report is written and the monitor file closed, then the save and print menu.
void finish_method(CalibrationPass& pass) {
    get_date_time_values(OPT_END_TIME);
    for (int I = 1; I <= P_NUM; ++I) {
        pass.P_VAL(I) = pass.P_OPT(I);
        apply_parameter_value(I, pass.P_VAL, pass.P_LCSTR, pass.P_UCSTR, pass.P_MSTART);
    }
    write_optimization_report(OPTMETHOD, pass.P_INI, pass.P_OPT);
    close_monitor_file();
    save_and_print_menu();
}

// Continue, store and continue, restore and continue, or quit (the end of the program).
void final_menu() {
    for (;;) {
        write_blank_lines(2);
        console_line("       continue with new parameter values [1]");
        console_line("  store new parameter values and continue [2]");
        console_line("restore old parameter values and continue [3]");
        console_prompt("                            quit program [4]: ");
        const std::int32_t answer = read_whole_number();
        switch (answer) {
            case 1:
                return;
            case 2:
            case 3:
                write_blank_lines(1);
                STORE_FLAG = answer == 2 ? 1 : 2;
                store_restore_parameters();
                return;
            case 4:
                write_blank_lines(4);
                free_line("#### End of program ####");
                write_blank_lines(3);
                stop_program(0);
            default:
                console_answer_refused();
                write_blank_lines(1);
                free_line("ERROR: not a valid selection!");
                write_blank_lines(1);
                break;
        }
    }
}

// One pass from its head to the final menu, or until a step starts the pass again.
void run_pass(CalibrationPass& pass) {
    start_pass();
    choose_optimization_method();
    choose_modification_method();
    if (!specify_parameters(pass)) return;
    specify_objectives();
    specify_method_settings(pass);
    write_monitor_header(pass);
    if (!run_initial_and_method(pass)) return;
    finish_method(pass);
    final_menu();
}

}  // namespace

void run_optimization_menu() {
    refuse_calibration_without_subbasin();
    start_calibration();
    // The vectors of a pass carry over to the next one; each pass overwrites the positions it uses.
    CalibrationPass pass;
    for (;;) run_pass(pass);
}

}  // namespace talven
