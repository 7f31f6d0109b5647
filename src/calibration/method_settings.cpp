// The settings of the chosen optimization method: the defaults, a view of them, or the values the
// user specifies with a help text for each question; the name of the monitor file; and the
// maximum number of iterations. Every menu answer puts the defaults back first, so each pass
// starts from the defaults.
#include "calibration/method_settings.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "calibration/calibration_answers.hpp"
#include "calibration/calibration_data.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/optimization_method.hpp"
#include "control/console.hpp"
#include "control/defaults_file.hpp"
#include "control/file_names.hpp"
#include "control/input_file_names.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/result_name_question.hpp"

namespace talven {

namespace {

constexpr std::int32_t MAX_COMPLEXES = 20;

// The row of OPTMETHOD; a name that is no method (only a test sets one) has no settings but the
// monitor file, and the real setting of the methods without one.
const OptimizationMethod& chosen_method() {
    static constexpr OptimizationMethod kNoMethod{"", "", 0, Objectives::Separate, RowFamily::Combined,
                                                  RealSetting::Unused, 0.0001f, Population::None, 0, false,
                                                  ParameterStep::None, false, nullptr};
    const OptimizationMethod* method = find_optimization_method(OPTMETHOD);
    return method != nullptr ? *method : kNoMethod;
}

// Whether the monitor-file name of this pass was typed (else it is that of defaults.txt).
bool monitor_name_typed = false;

void set_default_settings(CalibrationPass& pass) {
    const OptimizationMethod& method = chosen_method();
    pass.OPT_SETTING = method.real_default;
    if (method.population != Population::None) OPT_NPOP = method.population_default;
    OPT_SEED = DEFAULT_SEED;
    OPTFILE = OPTFILE_DEFAULT.name;
    monitor_name_typed = false;
}

// The monitor-file name in force, shown whole: that of defaults.txt may be longer than the setting.
std::string monitor_file_line() {
    std::string name = monitor_name_typed ? OPTFILE.str() : OPTFILE_DEFAULT.name;
    if (name.size() < Text50::length()) name.resize(Text50::length(), ' ');
    return " - file for monitoring optimization: " + name;
}

void write_settings_listing(const CalibrationPass& pass) {
    for (const std::string& line : method_settings_lines(pass.OPT_SETTING)) console_line(line);
    console_line(monitor_file_line());
}

// A question answered by one character: "h" shows the help and asks again, "y" is true, any
// other character (upper case too) keeps the default.
bool wants_to_specify(std::string_view question, std::initializer_list<const char*> help) {
    for (;;) {
        console_prompt(std::string(question) + " [h=help] [y/n]: ");
        const char answer = read_letter();
        if (answer == 'y') return true;
        if (answer != 'h') return false;
        console_line("");
        for (const char* line : help) free_line(line);
        console_line("");
    }
}

template <class T>
T read_value();
template <>
float read_value<float>() {
    return read_real_number();
}
template <>
std::int32_t read_value<std::int32_t>() {
    return read_whole_number();
}

// Reads a value until it passes the test; every refusal writes its error line between empty lines.
template <class T, class Test>
T ask_value(std::string_view prompt, Test valid, std::string_view error) {
    for (;;) {
        console_prompt(prompt);
        const T v = read_value<T>();
        if (valid(v)) return v;
        console_answer_refused();
        console_line("");
        free_line(error);
        console_line("");
    }
}

// The monitor-file name typed by the user, held to the rule of result names; an existing file
// is replaced only when the user says so.
void ask_monitor_file_name() {
    for (;;) {
        console_prompt("   name of file: ");
        bool cut_at_slash = false;
        const std::string name = read_name_answer(cut_at_slash);
        if (ask_result_file_use(name, NamedResult::Monitor, cut_at_slash) != NameAnswer::Write) continue;
        OPTFILE = name;
        monitor_name_typed = true;
        return;
    }
}

// The name in force (typed, or that of defaults.txt) must give a file the monitor can be written
// to and that no other file of the calibration is written under; otherwise the user is told so
// now, before any model run, and names another file. The name of defaults.txt is checked as
// written there, whole (a name longer than the setting is refused, never cut to another), and is
// refused when its line opens a quote that it does not close. It has passed that test when the
// calibration started (check_monitor_file_name), so it is refused here only where it has become
// unusable since, in a later pass: asked for another name, so that the best set of the pass before,
// which lives only in memory, is not lost.
void ensure_monitor_file_can_be_written() {
    const bool usable =
        monitor_name_typed
            ? result_name_can_be_used(OPTFILE.str(), NamedResult::Monitor)
            : result_name_can_be_used(OPTFILE_DEFAULT.name, NamedResult::Monitor,
                                      OPTFILE_DEFAULT.quote_left_open ? open_quote_words("OPTFILE") : std::string());
    if (!usable) ask_monitor_file_name();
}

// The questions of the method; true when the user confirms the settings with "y".
bool specify_settings(CalibrationPass& pass) {
    const OptimizationMethod& method = chosen_method();
    if (method.real_setting == RealSetting::Accuracy &&
        wants_to_specify("* Specify accuracy of optimization?",
                         {" HELP: accuracy of optimization",
                          "  The accuracy is used for identifying an optimum to",
                          "  stop the optimization.",
                          "  The program computes the average change of the",
                          "  objective function over the last iteration steps.",
                          "  The number of such iteration steps is calculated as",
                          "  three times the number of optimized parameters",
                          "  (ie: each parameter is modified at least 3 times)",
                          "  If the average change of the objective function is",
                          "  less than the \"accuracy\" then the optimization is",
                          "  stopped.",
                          "  note: Because different objective functions have",
                          "  different magnitudes, it is advisable to adjust the",
                          "  accuracy with respect to the objective function.",
                          "  rules: accuracy >= 0.0"}))
        pass.OPT_SETTING = ask_value<float>("   specify accuracy of optimization: ",
                                            [](float v) { return v >= 0.0f; },
                                            "ERROR: accuracy cannot be negative!");
    if (method.real_setting == RealSetting::Convergence &&
        wants_to_specify("* Specify convergence criterion PECNTO?",
                         {" HELP: convergence criterion PECNTO",
                          "  The convergence criterion PECNTO is used for",
                          "  identifying an optimum to stop the optimization.",
                          "  If the objective function has not improved by",
                          "  PECNTO*100 percent in KSTOP shuffling loops, then",
                          "  the optimization is stopped (see documentation",
                          "  of the SCE-UA method, Duan et al., 1994)",
                          "  rules: PECNTO >= 0.0"}))
        pass.OPT_SETTING = ask_value<float>("   specify convergence criterion PECNTO: ",
                                            [](float v) { return v >= 0.0f; },
                                            "ERROR: accuracy cannot be negative!");
    if (method.real_setting == RealSetting::Perturbation &&
        wants_to_specify("* Specify neighborhood perturbation size?",
                         {" HELP: neighborhood perturbation size",
                          "  The neighborhood perturbation size affects how",
                          "  localized the search of DDS is performed. A small",
                          "  value results in a more local search whereas",
                          "  a large value results in a broader search.",
                          "  rules: 0.0 < perturbation size < 1.0"}))
        pass.OPT_SETTING = ask_value<float>("   specify neighborhood perturbation size: ",
                                            [](float v) { return v > 0.0f && v < 1.0f; },
                                            "ERROR: value must be between 0.0 and 1.0!");
    if (method.population == Population::Complexes &&
        wants_to_specify("* Specify number of complexes?",
                         {" HELP: number of complexes",
                          "  The number of complexes represents NGS of SCE.",
                          "  rules: 1 <= number of complexes <= 20"}))
        OPT_NPOP = ask_value<std::int32_t>("   specify number of complexes: ",
                                           [](std::int32_t v) { return v >= 1 && v <= MAX_COMPLEXES; },
                                           "ERROR: invalid number of complexes!");
    if (method.population == Population::Particles &&
        wants_to_specify("* Specify number of particles?",
                         {" HELP: number of particles",
                          "  The number of particles determines the size of the",
                          "  population in the PSO optimization.",
                          "  rules: 1 <= number of particles"}))
        OPT_NPOP = ask_value<std::int32_t>("   specify number of particles: ",
                                           [](std::int32_t v) { return v >= 1; },
                                           "ERROR: invalid number of particles!");
    if (method.seeded &&
        wants_to_specify("* Specify initial seed for random numbers?",
                         {" HELP: initial seed for random numbers",
                          "  The initial seed affects the sequence of all",
                          "  random numbers. Any (large) integer is fine."}))
        // Any value: the random numbers hold it to the states a 32-bit integer takes.
        OPT_SEED = ask_real("   specify initial seed: ");
    if (wants_to_specify("* Specify file for monitoring optimization?",
                         {" HELP: file for monitoring optimization",
                          "  Here you can specify a filename different from the",
                          "  default filename where the program writes the",
                          "  progress of optimization for monitoring purposes."}))
        ask_monitor_file_name();

    console_empty_lines(2);
    free_line("You specified following settings for optimization:");
    write_settings_listing(pass);
    console_line("");
    console_prompt("Is this correct? [y/n]: ");
    if (read_yes()) return true;
    console_line("");
    return false;
}

void ask_maximum_iterations(CalibrationPass& pass) {
    for (;;) {
        console_empty_lines(2);
        console_prompt("Specify maximum number of iterations for optimization: ");
        const std::int32_t n = read_whole_number();
        if (n >= 0) {
            pass.OPT_MAXITER = n;
            return;
        }
        console_answer_refused();
        console_line("");
        free_line("ERROR: number of iterations cannot be negative!");
    }
}

}  // namespace

std::vector<std::string> method_settings_lines(float OPT_SETTING) {
    std::vector<std::string> lines;
    auto real_setting = [&](const char* text) {
        std::string line = text;
        fmt::put_f(line, OPT_SETTING, 9, 5);
        lines.push_back(line);
    };
    const OptimizationMethod& method = chosen_method();
    switch (method.real_setting) {
        case RealSetting::Accuracy: real_setting(" - accuracy of optimization:"); break;
        case RealSetting::Convergence: real_setting(" - convergence criterion PECNTO:"); break;
        case RealSetting::Perturbation: real_setting(" - neighborhood perturbation size:"); break;
        case RealSetting::Inertia: real_setting(" - inertia weight:"); break;
        case RealSetting::Unused: break;
    }
    if (method.population == Population::Complexes) lines.push_back(free_text("- number of complexes:", OPT_NPOP));
    if (method.population == Population::Particles) lines.push_back(free_text("- number of particles:", OPT_NPOP));
    if (method.seeded) lines.push_back(free_text("- initial seed for random numbers:", OPT_SEED));
    return lines;
}

void specify_method_settings(CalibrationPass& pass) {
    console_empty_lines(4);
    free_line("##### Optimization settings #####");
    console_line("");
    for (;;) {
        console_line("");
        free_line(" use default settings [1]");
        free_line("view default settings [2]");
        console_prompt("      specify settings [3]: ");
        const std::int32_t choice = read_whole_number();
        console_line("");
        set_default_settings(pass);
        if (choice == 1) break;
        if (choice == 2) {
            console_line("");
            free_line(" default settings for optimization:");
            write_settings_listing(pass);
            continue;
        }
        if (choice == 3) {
            if (specify_settings(pass)) break;
            continue;
        }
        console_answer_refused();
        console_line("");
        free_line("ERROR: not a valid selection!");
    }
    ensure_monitor_file_can_be_written();
    ask_maximum_iterations(pass);
}

}  // namespace talven
