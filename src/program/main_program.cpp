#include "program/main_program.hpp"

#include <omp.h>

#include "control/spacing_lines.hpp"
#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/memory_exhaustion.hpp"
#include "control/model_data.hpp"
#include "control/output_folder_lock.hpp"
#include "control/platform.hpp"
#include "program/inputs_read_again.hpp"
#include "program/optimization_menu.hpp"
#include "program/setup_dialogue.hpp"
#include "control/stop.hpp"
#include "forcing/addflux_file.hpp"
#include "forcing/monthly_temperature.hpp"
#include "forcing/observed_data.hpp"
#include "forcing/qsim_file.hpp"
#include "model/run_model.hpp"
#include "model/state_file.hpp"
#include "results/runoff_binary.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/report_header.hpp"
#include "statistics/runoff_report.hpp"
#include "statistics/statistics_report.hpp"
#include "statistics/statistics_table.hpp"

namespace talven {

namespace {

void write_banner() {
    write_blank_lines(5);
    free_line("#############################################");
    free_line("##                                         ##");
    free_line("##                                         ##");
    free_line("##        T A L V E N  -  Tamberlin        ##");
    free_line("##                                         ##");
    free_line("##               GeVo - ZUNO               ##");
    free_line("##                02.2023                  ##");
    free_line("##                                         ##");
    free_line("##                                         ##");
    free_line("#############################################");
}

void write_end_block(long long start_seconds) {
    write_blank_lines(4);
    free_line("#### End of program ####");
    console_line("");
    const long long end_seconds = clock_seconds();
    console_line("");
    free_line("-------------------------------------");
    free_line("Time elapsed: ", elapsed_minutes(start_seconds, end_seconds), " min");
    free_line("-------------------------------------");
    console_line("");
    free_line("end of program");
    wait_for_enter();
}

// A single run writes its state file, the runoff and the statistics file and TALVEN.runoffB
// when the model has run through the period: what would keep one of them from being written (a
// link in its place) stops the run before it starts, in the words of its writer. A calibration
// writes none of them.
void check_files_of_the_runs_end() {
    if (RUN_MODE == 1) return;
    if (RUN_MODE == 0) check_state_file();
    check_report_file(RUNOFFFILE);
    check_runoff_binary();
    check_report_file(STATSFILE);
}

}  // namespace

int main_program() {
    stop_on_memory_exhaustion();
    hold_closed_standard_streams();
    // Before anything is written: one program per working folder.
    lock_output_folder();
    set_fp_mode();
    ignore_file_size_signal();
    write_banner();
    allocate_model_arrays();
    RUN_MODE = 0;
    ERROR_NUMBER = 0;
    init_statistics_table();
    set_up_run();
    check_files_of_the_runs_end();
    check_inputs_read_again();

    const long long start_seconds = clock_seconds();
    read_observed_data();
    if (QSIM_FLAG == 1) read_qsim_file();
    if (TMMON_SOURCE == 1) compute_tmmon();
    if (ADDFLUXCONT == 1) read_addflux_file();

    if (RUN_MODE == 1) run_optimization_menu();

    default_objective_settings();
    edit_statistic_settings();
    run_model();
    write_runoff_file();
    write_runoff_binary();
    compute_statistics();
    print_statistics();
    write_statistics_file();
    // The last of the run's files, so that a statevar.dmp newer than the step files marks a run
    // that ended.
    place_state_file();

    write_end_block(start_seconds);
    // Exit status 0, or 1 when a result file could not be written on the way.
    stop_program(0);
}

}  // namespace talven
