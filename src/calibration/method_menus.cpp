// The first two questions of a calibration pass: the optimization method (OPTMETHOD and the most
// parameters it accepts, P_MAXNUM) and the parameter-modification method (P_MODMETHOD), each
// with a help answer that prints its help text and shows the menu again.
#include <cstdint>
#include <string>
#include <string_view>

#include "calibration/calibration_answers.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/optimization_method.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/spacing_lines.hpp"

namespace talven {

namespace {

// A line of the method menu: the name right-aligned in 14 characters, then its answer in brackets.
std::string menu_line(std::string_view name, int answer) {
    // Names of 14 characters or more get no padding and are never cut, so a long name pushes its
    // bracket right; "help" (4 characters) gets 10 spaces.
    std::string line(name.size() < 14 ? 14 - name.size() : 0, ' ');
    line += name;
    line += " [";
    fmt::put_i_min(line, answer);
    line += ']';
    return line;
}

// Both menus use this refusal message, and their callers then loop back and show the whole menu
// again.
void write_not_a_valid_selection() {
    console_answer_refused();
    write_blank_lines(1);
    free_line("ERROR: not a valid selection!");
}

// The help of the method menu: a line per method and the lines of its description.
void write_method_help() {
    free_line("HELP: for optimization method");
    free_line(" The following optimization methods are available:");
    // Each method's help text may hold several lines separated by '\n'; each line is written as
    // its own free-form line.
    for (const OptimizationMethod& method : optimization_methods()) {
        std::string_view help = method.help;
        while (!help.empty()) {
            // With no further '\n', find gives npos, so substr takes the rest and remove_prefix
            // empties the view to end the loop. For example, "a\nb" writes "a" and then "b". A
            // trailing '\n' leaves an empty view, so no blank line follows it.
            const std::size_t end = help.find('\n');
            free_line(help.substr(0, end));
            help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
        }
    }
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
        // The help answer is one past the last method. With 3 methods, answers 1 to 3 pick a
        // method and 4 shows help. With an empty table, only 1 (help) is accepted.
        const auto methods = optimization_methods();
        const int help_answer = static_cast<int>(methods.size()) + 1;
        for (int k = 1; k < help_answer; ++k) console_line(menu_line(methods[k - 1].name, k));
        console_prompt(menu_line("help", help_answer) + ": ");
        // Any other number, including 0 and negatives, is refused, and the menu is shown again.
        const std::int32_t answer = read_whole_number();
        if (answer >= 1 && answer < help_answer) {
            // The answers are 1-based, so answer k picks table row k-1.
            const OptimizationMethod& choice = methods[answer - 1];
            // Both globals are set together and only on a valid choice, so a refused answer or a
            // help request leaves the earlier method in place.
            OPTMETHOD = choice.name;
            P_MAXNUM = choice.max_parameters;
            return;
        }
        if (answer == help_answer) {
            write_blank_lines(1);
            write_method_help();
        } else {
            write_not_a_valid_selection();
        }
    }
}

void choose_modification_method() {
    // The header is written once before the loop; a help request or a refusal repeats only the
    // menu.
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
        // The answer is stored as typed, so the numbers shown in the menu are the codes that
        // P_MODMETHOD holds.
        if (answer >= MOD_ABSOLUTE && answer <= MOD_LUMPED) {
            P_MODMETHOD = answer;
            return;
        }
        // Help is the fixed answer 5, which lies outside the accepted range, so the help text is
        // shown and the menu is asked again without changing P_MODMETHOD.
        if (answer == 5) {
            write_blank_lines(1);
            write_modification_help();
        } else {
            write_not_a_valid_selection();
        }
    }
}

}  // namespace talven
