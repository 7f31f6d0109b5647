// The first two questions of a calibration pass: the optimization method (OPTMETHOD and the most
// parameters it accepts, P_MAXNUM) and the parameter-modification method (P_MODMETHOD), each
// with a help answer that prints its help text and shows the menu again.
#include <cstdint>

#include "calibration/calibration_answers.hpp"
#include "calibration/calibration_pass.hpp"
#include "control/console.hpp"
#include "control/spacing_lines.hpp"

namespace talven {

namespace {

struct MethodChoice {
    const char* name;
    int max_parameters;
};

// Answers 1 to 10 of the method menu.
constexpr MethodChoice kMethods[] = {
    {"Rosenbrock", 20}, {"Monte Carlo", 58}, {"DDS", 58},   {"SCE", 20},   {"PSO", 58},
    {"moMC", 58},       {"moDDS", 58},       {"moPSO", 58}, {"DStep", 10}, {"moDStep", 10},
};

void write_not_a_valid_selection() {
    console_answer_refused();
    write_blank_lines(1);
    free_line("ERROR: not a valid selection!");
}

void write_method_help() {
    for (const char* line : {
             "HELP: for optimization method",
             " The following optimization methods are available:",
             "  Rosenbrock: a gradient based, local optimization",
             "    method (Rosenbrock, 1960)",
             "  Monte Carlo: a random (uniform distribution),",
             "    global optimzation method",
             "  DDS: Dynamically Dimensioned Search, a random",
             "    (Gaussian), global optimization method",
             "    (Tolson and Shoemaker, 2007)",
             "  SCE: Shuffled Complex Evolution, an evolutionary,",
             "    global optimization method (Duan et al., 1992)",
             "  PSO: Particle Swarm Optimization, an evolutionary,",
             "    global optimization method",
             "    (Kennedy and Eberhart, 1995)",
             "  moMC: a multi-objective optimization method, which",
             "    is based on the Monte Carlo method",
             "  moDDS: a multi-objective optimization method, which",
             "    is based on the DDS method",
             "  moPSO: a multi-objective optimization method, which",
             "    is based on the PSO method (Coello Coello and Lechuga, 2002)",
             "  DStep: discrete step optimization; iterations",
             "    increase exponentially(!) with number of parameters",
             "  moDStep: multi-objective discrete step optimization",
         })
        free_line(line);
}

void write_modification_help() {
    for (const char* line : {
             "HELP: for parameter modification method",
             " This program enables the modification of more than one",
             " parameter at once by selecting multiple dimensions",
             " at the parameter specification (at the next step).",
             " The relation of the parameter values which are",
             " modified will be used to obtain new parameter values,",
             " regarding the parameter modification method you",
             " specify here. Following is a short description of each",
             " modification method.",
             " absolute: This is the standard option and should be",
             "    selected if you are not sure which method you want",
             "    to choose. When modifying more than one parameter",
             "    at once then the offset between the parameter",
             "    values will be constant throughout the whole",
             "    optimization.",
             " relative: With this method the ratio between",
             "    parameter values will be constant throughout the",
             "    whole optimization. That means that if one value",
             "    is double the size of another one, then this value",
             "    will always be twice as big as the other value.",
             "    When selecting this option the mean of parameter",
             "    values must not be equal to zero.",
             " mixed: This is a mix of the absolute and relative",
             "    method, by simply using both methods together. Also",
             "    for the mixed method the mean of parameter values",
             "    must not be equal to zero.",
             " lumped: This method will use the same value for all",
             "    user selected dimensions of a parameter.",
         })
        free_line(line);
}

}  // namespace

void choose_optimization_method() {
    for (;;) {
        write_blank_lines(1);
        free_line("optimization method:");
        console_line("    Rosenbrock [1]");
        console_line("   Monte Carlo [2]");
        console_line("           DDS [3]");
        console_line("           SCE [4]");
        console_line("           PSO [5]");
        console_line("          moMC [6]");
        console_line("         moDDS [7]");
        console_line("         moPSO [8]");
        console_line("         DStep [9]");
        console_line("       moDStep [10]");
        console_prompt("          help [11]: ");
        const std::int32_t answer = read_whole_number();
        if (answer >= 1 && answer <= 10) {
            const MethodChoice& choice = kMethods[answer - 1];
            OPTMETHOD = choice.name;
            P_MAXNUM = choice.max_parameters;
            return;
        }
        if (answer == 11) {
            write_blank_lines(1);
            write_method_help();
        } else {
            write_not_a_valid_selection();
        }
    }
}

void choose_modification_method() {
    write_blank_lines(4);
    free_line("##### Specification of parameters for optimization #####");
    write_blank_lines(1);
    for (;;) {
        write_blank_lines(1);
        free_line("parameter modification method:");
        console_line("   absolute (standard) [1]");
        console_line("              relative [2]");
        console_line("                 mixed [3]");
        console_line("                lumped [4]");
        console_prompt("                  help [5]: ");
        const std::int32_t answer = read_whole_number();
        if (answer >= 1 && answer <= 4) {
            P_MODMETHOD = answer;
            return;
        }
        if (answer == 5) {
            write_blank_lines(1);
            write_modification_help();
        } else {
            write_not_a_valid_selection();
        }
    }
}

}  // namespace talven
