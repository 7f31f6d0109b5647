// The save and print menu after a calibration pass: a new parameter file, the runoff and the
// statistics of the best set on the console or in files, the statistic settings, and one model
// run that writes the per-zone output tables.
#include <cstdint>
#include <string>

#include "basin/parameter_writer.hpp"
#include "calibration/calibration_answers.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/output_tables_check.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/result_name_question.hpp"
#include "model/run_model.hpp"
#include "model/state_file.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/runoff_report.hpp"
#include "statistics/statistics_report.hpp"

namespace talven {

namespace {

void show_menu() {
    console_empty_lines(3);
    free_line("        Options for save and print:");
    console_line("");
    free_line("save parameters in a parameter file [1]");
    free_line("             print runoff to screen [2]");
    free_line("              save runoff in a file [3]");
    free_line("         print statistics to screen [4]");
    free_line("          save statistics in a file [5]");
    free_line("    specify settings for statistics [6]");
    free_line("         create NB,IZ output tables [7]");
    free_line("                               done [0]");
    console_line("");
    console_prompt("  specify option for save and print: ");
}

// Asks for a result file name until it can be written under output/; the name is checked whole
// before the setting takes it.
void ask_result_file_name(Text50& name) {
    std::int32_t again = 1;
    while (again == 1) {
        console_prompt("                name of output file: ");
        bool cut_at_slash = false;
        const std::string typed = read_name_answer(cut_at_slash);
        check_output_file_name(typed, again, cut_at_slash);
        if (again == 0) name = typed;
    }
}

// The last run of a method belongs to its last candidate, not necessarily to the best set: one
// run with the best set before the first result that depends on the discharge.
void run_with_best_set_once() {
    if (OPTMETHOD == "none") return;
    OPTMETHOD = "none";
    console_line("");
    free_line("run model with best parameter values...");
    run_model();
}

void create_output_tables() {
    if (!output_tables_run_ready()) {
        console_answer_refused();
        return;
    }
    OPTMETHOD = "none";
    console_line("");
    free_line("run model and create NB,IZ output tables...");
    OUTCONTROL = 1;
    RUN_MODE = 0;
    run_model();
    place_state_file();
    OUTCONTROL = 0;
    RUN_MODE = 1;
}

}  // namespace

void save_and_print_menu() {
    console_empty_lines(3);
    free_line("##### Save, print, store and restore #####");
    default_objective_settings();

    for (;;) {
        show_menu();
        const std::int32_t answer = read_whole_number();
        if (answer >= 2 && answer <= 5) run_with_best_set_once();
        switch (answer) {
            case 0:
                return;
            case 1:
                write_parameter_file();
                break;
            case 2:
                console_line("");
                print_runoff();
                break;
            case 3:
                ask_result_file_name(RUNOFFFILE);
                write_runoff_file();
                break;
            case 4:
                compute_statistics();
                print_statistics();
                break;
            case 5:
                ask_result_file_name(STATSFILE);
                compute_statistics();
                write_statistics_file();
                break;
            case 6:
                edit_statistic_settings();
                break;
            case 7:
                create_output_tables();
                break;
            default:
                console_answer_refused();
                free_line("ERROR: not a valid selection!");
        }
    }
}

}  // namespace talven
