#include "program/setup_dialogue.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "basin/parameter_file.hpp"
#include "basin/topology.hpp"
#include "control/console.hpp"
#include "control/defaults_file.hpp"
#include "control/error_log.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"
#include "control/input_file_check.hpp"
#include "control/model_data.hpp"
#include "control/spacing_lines.hpp"

namespace talven {

namespace {

// Stops with the error number of the setting's file when that file cannot be read; the check has
// written the line the number has, then why (a missing file, a folder, a file the system
// refuses); the log holds the message of the number.
void require_input_file(ErrorNumber number, const Text50& name, const InputFileWords& words) {
    const OpenFailure why = input_file_failure(name, words);
    if (why.cause != OpenFailure::Cause::None) stop_with_error(number, {});
}

std::int32_t read_integer_answer() {
    std::int32_t answer = 0;
    read_answer({item(answer)});
    return answer;
}

void write_selection_error() {
    console_line("");
    free_line("ERROR: not a valid selection!");
}

// The same for a menu that asks again.
void refuse_selection() {
    console_answer_refused();
    write_selection_error();
}

void write_subbasin_menu() {
    console_line("");
    write_separator_line();
    console_line("                        simulate all subbasins [1]");
    console_line("                  simulate only some subbasins [2]");
    write_separator_line();
    console_prompt(" type number to choose an option: ");
}

// Asks the subbasins one by one, as many as the count says (none for a count of 0 or less). An ID
// within the 16 subbasin flags is taken, also one beyond the basin, which simulates nothing; any
// other ID repeats the step.
void ask_subbasin_ids() {
    console_prompt("number of subbasins to be simulated: ");
    const std::int32_t count = read_integer_answer();
    for (std::int32_t k = 1; k <= count; ++k) {
        for (;;) {
            console_line("");
            free_line("step", k, " of", count);
            console_prompt("specify subbasin to simulate (ID-number): ");
            const std::int32_t id = read_integer_answer();
            if (id >= 1 && id <= MAXNB) {
                BASIN_SIM(id) = 1;
                break;
            }
            console_answer_refused();
            console_line("");
            free_line("ERROR: not a valid subbasin-ID!");
        }
    }
}

// Lists the chosen subbasins and asks for confirmation ("1", "Y" or "y" as first character).
bool confirm_subbasins() {
    console_line("");
    free_line("You specified that only the following subbasins", " shall be simulated:");
    for (int NB = 1; NB <= MAXNB; ++NB)
        if (BASIN_SIM(NB) == 1) free_line("subbasin:", NB);
    console_line("");
    console_prompt("Is this correct? (y/n) ");
    FixedText<1> answer;
    read_answer({item(answer)});
    const char c = answer[0];
    return c == '1' || c == 'Y' || c == 'y';
}

void ask_qsim_use() {
    write_separator_line();
    console_line("  Use QSim-file for upstream basins not simulated?");
    console_prompt("                         (yes = 1 ; no = 0) :  ");
    FixedText<1> answer;
    read_answer({item(answer)});
    write_separator_line();
    if (answer[0] == '1') {
        console_line(" Existing QSim values will be used");
        QSIM_FLAG = 1;
    }
}

void ask_date(int& year, int& month, int& day, int& hour, int& minute) {
    console_prompt("                    year (yyyy): ");
    year = read_integer_answer();
    console_prompt("                         month : ");
    month = read_integer_answer();
    console_prompt("                           day : ");
    day = read_integer_answer();
    console_prompt("                   hour (24hr) : ");
    hour = read_integer_answer();
    console_prompt("                        minute : ");
    minute = read_integer_answer();
}

}  // namespace

void choose_subbasins() {
    for (int NB = 1; NB <= MAXNB; ++NB) BASIN_SIM(NB) = 0;
    QSIM_FLAG = 0;
    for (;;) {
        write_subbasin_menu();
        const std::int32_t choice = read_integer_answer();
        console_line("");
        if (choice == 1) {
            for (int NB = 1; NB <= MAXNB; ++NB) BASIN_SIM(NB) = 1;
            return;
        }
        if (choice != 2) {
            refuse_selection();
            continue;
        }
        ask_subbasin_ids();
        // Subbasins chosen so far stay chosen; a further pass adds to them. A choice confirmed is
        // taken, also one that holds no subbasin of the basin: a single run of it simulates nothing.
        if (confirm_subbasins()) break;
        console_line("");
    }
    ask_qsim_use();
}

void ask_simulation_period() {
    console_line("");
    free_line("simulation period:");
    free_line(" start date:", START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE);
    free_line("   end date:", END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE);
    console_line("");
    console_prompt("Is this correct? (y/n) ");
    FixedText<15> answer;
    read_answer({item(answer)});
    console_line("");
    if (answer == "y" || answer == "Y" || answer == "1") return;

    // Stored as typed: the data-file reader refuses dates that the file does not hold.
    console_line("start date of simulation period:");
    ask_date(START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE);
    console_empty_lines(2);
    console_line("  end date of simulation period:");
    ask_date(END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE);
    console_line("");
}

void choose_run_mode_and_sources() {
    write_separator_line();
    console_line("                                    single run [1]");
    console_line("                        classical optimization [2]");
    write_separator_line();
    console_prompt(" type number to choose an option: ");
    // Asked once: any other answer than 1, 2 or 3 leaves a single run.
    switch (read_integer_answer()) {
        case 1: break;
        case 2: RUN_MODE = 1; break;
        case 3: RUN_MODE = 2; return;  // single run without step outputs; sources from the parameter file
        default: write_selection_error(); break;
    }

    console_line("");
    console_line(" ------------------------------------");
    console_line("statevariables from parameterfile [1]");
    console_line(" statevariables from " + std::string(STATE_FILE_NAME) + " [2]");
    console_line(" ------------------------------------");
    console_prompt(" type number to choose an option: ");
    // Asked once: any other answer than 1 or 2 keeps the states of the parameter file.
    const std::int32_t state_choice = read_integer_answer();
    if (state_choice == 1 || state_choice == 2)
        STATE_SOURCE = state_choice - 1;
    else
        write_selection_error();

    console_line("");
    console_line(" -----------------------------------------------");
    console_line("         use TMMon values from parameterfile [1]");
    console_line("calculate TMMon values for simulation period [2]");
    console_line(" -----------------------------------------------");
    for (;;) {
        console_prompt(" type number to choose an option: ");
        const std::int32_t choice = read_integer_answer();
        if (choice == 1) {
            TMMON_SOURCE = 0;
            return;
        }
        if (choice == 2) {
            TMMON_SOURCE = 1;
            return;
        }
        refuse_selection();
    }
}

void set_up_run() {
    std::error_code ec;
    if (!std::filesystem::is_directory(INPUT_FOLDER, ec)) {
        stop_with_error(ErrorNumber::InputFolderMissing, {"", free_text("ERROR: input folder does not exist!")});
    }
    read_defaults_file();
    require_input_file(ErrorNumber::ParameterFileNotTaken, PARAFILE, {"parameter file", "", true});
    read_parameter_file();
    determine_topology();
    require_input_file(ErrorNumber::DataFileNotOpened, DATAFILE,
                       {"data file", "ERROR: could not find data file!", true});
    choose_subbasins();
    ask_simulation_period();
    choose_run_mode_and_sources();
}

}  // namespace talven
