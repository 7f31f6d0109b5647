// The method and modification menus of a calibration pass: every choice with the setting it
// makes, the help texts, and the refusal of answers outside the menu; and the table of the
// optimization methods against every list that names the methods: the method menu and its help,
// the README, and the guide's menu, its table of the methods, and its lists of the methods that
// ask weights, ask steps, ask each setting, and write each monitor-row layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "calibration/calibration_data.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/optimization_method.hpp"
#include "control/console.hpp"
#include "control/guide_table.hpp"

using namespace talven;
using talven::testing::guide_file;
using talven::testing::guide_table;

namespace {

// Expected console text of the method menu, compared byte for byte with the captured output. It
// starts with a newline and ends in ": " with no newline, because the prompt waits on that line
// for the answer. Answers 1 to 10 pick the methods in this order, and 11 asks for help.
const std::string METHOD_MENU =
    "\n"
    " optimization method:\n"
    "    Rosenbrock [1]\n"
    "   Monte Carlo [2]\n"
    "           DDS [3]\n"
    "           SCE [4]\n"
    "           PSO [5]\n"
    "          moMC [6]\n"
    "         moDDS [7]\n"
    "         moPSO [8]\n"
    "         DStep [9]\n"
    "       moDStep [10]\n"
    "          help [11]: ";

// Printed after a lone "\n" when the method menu gets answer 11, after which the menu is printed
// again. Each method's line block here must also appear in the help field of that method's table
// entry, as the MethodTable test checks.
const std::string METHOD_HELP =
    " HELP: for optimization method\n"
    "  The following optimization methods are available:\n"
    "   Rosenbrock: a gradient based, local optimization\n"
    "     method (Rosenbrock, 1960)\n"
    "   Monte Carlo: a random (uniform distribution),\n"
    "     global optimzation method\n"
    "   DDS: Dynamically Dimensioned Search, a random\n"
    "     (Gaussian), global optimization method\n"
    "     (Tolson and Shoemaker, 2007)\n"
    "   SCE: Shuffled Complex Evolution, an evolutionary,\n"
    "     global optimization method (Duan et al., 1992)\n"
    "   PSO: Particle Swarm Optimization, an evolutionary,\n"
    "     global optimization method\n"
    "     (Kennedy and Eberhart, 1995)\n"
    "   moMC: a multi-objective optimization method, which\n"
    "     is based on the Monte Carlo method\n"
    "   moDDS: a multi-objective optimization method, which\n"
    "     is based on the DDS method\n"
    "   moPSO: a multi-objective optimization method, which\n"
    "     is based on the PSO method (Coello Coello and Lechuga, 2002)\n"
    "   DStep: discrete step optimization; iterations\n"
    "     increase exponentially(!) with number of parameters\n"
    "   moDStep: multi-objective discrete step optimization\n";

// The heading that choose_modification_method prints before its menu. The tests put it only in
// front of the first menu of a run.
const std::string MODIFICATION_HEAD =
    "\n\n\n\n ##### Specification of parameters for optimization #####\n\n";

// Answers 1 to 4 set P_MODMETHOD to that same number; 5 prints the help and asks again.
const std::string MODIFICATION_MENU =
    "\n"
    " parameter modification method:\n"
    "   absolute (standard) [1]\n"
    "              relative [2]\n"
    "                 mixed [3]\n"
    "                lumped [4]\n"
    "                  help [5]: ";

// Printed after a lone "\n" when the modification menu gets answer 5.
const std::string MODIFICATION_HELP =
    " HELP: for parameter modification method\n"
    "  This program enables the modification of more than one\n"
    "  parameter at once by selecting multiple dimensions\n"
    "  at the parameter specification (at the next step).\n"
    "  The relation of the parameter values which are\n"
    "  modified will be used to obtain new parameter values,\n"
    "  regarding the parameter modification method you\n"
    "  specify here. Following is a short description of each\n"
    "  modification method.\n"
    "  absolute: This is the standard option and should be\n"
    "     selected if you are not sure which method you want\n"
    "     to choose. When modifying more than one parameter\n"
    "     at once then the offset between the parameter\n"
    "     values will be constant throughout the whole\n"
    "     optimization.\n"
    "  relative: With this method the ratio between\n"
    "     parameter values will be constant throughout the\n"
    "     whole optimization. That means that if one value\n"
    "     is double the size of another one, then this value\n"
    "     will always be twice as big as the other value.\n"
    "     When selecting this option the mean of parameter\n"
    "     values must not be equal to zero.\n"
    "  mixed: This is a mix of the absolute and relative\n"
    "     method, by simply using both methods together. Also\n"
    "     for the mixed method the mean of parameter values\n"
    "     must not be equal to zero.\n"
    "  lumped: This method will use the same value for all\n"
    "     user selected dimensions of a parameter.\n";

// Printed for any answer outside a menu, after which the menu is printed again. The tests use 12,
// 0 and -3 for the method menu, and 0 and 6 for the modification menu.
const std::string NOT_VALID = "\n ERROR: not a valid selection!\n";

// Runs one menu on scripted input and returns everything it printed. The input text is set before
// capture starts so the menu reads `answers` in place of the keyboard. Standard input is restored
// afterwards so whatever runs next does not read this text.
template <class Menu>
std::string run_menu(Menu menu, const std::string& answers) {
    console_use_input_text(answers);
    console_capture_begin();
    menu();
    // Ends the capture and yields what the menu wrote to the console while capture was on.
    std::string out = console_capture_end();
    console_use_standard_input();
    return out;
}


using Names = std::set<std::string>;

// Reads the whole file into a string. A file that cannot be opened gives no characters, so the
// searches that follow report a missing marker instead of matching anything.
std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names of a list written in prose: "A, B, C" or "A, B and C".
Names names_of_list(std::string list) {
    Names names;
    std::size_t and_at = list.rfind(" and ");
    if (and_at != std::string::npos) list.replace(and_at, 5, ", ");
    std::stringstream s(list);
    std::string name;
    // Each comma-separated piece is trimmed of spaces at both ends. A piece of only spaces has no
    // first non-space and is skipped. Repeated names collapse because the result is a set.
    while (std::getline(s, name, ',')) {
        const std::size_t a = name.find_first_not_of(' ');
        const std::size_t b = name.find_last_not_of(' ');
        if (a != std::string::npos) names.insert(name.substr(a, b - a + 1));
    }
    return names;
}

// The text between `opening` (which must follow `marker` in `text`) and the next `closing`.
std::string between(const std::string& text, const std::string& marker, const std::string& opening,
                    const std::string& closing) {
    // A missing marker or list returns a bracketed message instead of throwing. Its names then
    // fail to equal the expected set, and the message shows in the test output. For example,
    // between(readme, "the ten optimization", "methods (", ")") yields the text inside the
    // parentheses that follow the marker.
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return "<no \"" + marker + "\">";
    const std::size_t start = text.find(opening, at + marker.size());
    const std::size_t end = text.find(closing, start + opening.size());
    // The closing text is searched only after the opening. A failed search for either one ends
    // here before any substr runs.
    if (start == std::string::npos || end == std::string::npos) return "<no list after \"" + marker + "\">";
    return text.substr(start + opening.size(), end - start - opening.size());
}

// Collects the name of each table entry for which `keep` is true. It returns a set, so the guide
// may list names in any order.
template <class Keep>
Names methods_where(Keep keep) {
    Names names;
    for (const OptimizationMethod& m : optimization_methods())
        if (keep(m)) names.insert(std::string(m.name));
    return names;
}

}  // namespace

// Each answer must select its method and set P_MAXNUM, the largest number of parameters it allows.
// allocate_calibration_data runs before every choice, as before every menu run in these tests.
TEST(MethodMenu, EveryAnswerSetsTheMethodAndItsLargestNumberOfParameters) {
    struct Choice {
        int answer;
        const char* method;
        int max_parameters;
    };
    const Choice choices[] = {{1, "Rosenbrock", 20}, {2, "Monte Carlo", 58}, {3, "DDS", 58},  {4, "SCE", 20},
                              {5, "PSO", 58},        {6, "moMC", 58},        {7, "moDDS", 58}, {8, "moPSO", 58},
                              {9, "DStep", 10},      {10, "moDStep", 10}};
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.method);
        allocate_calibration_data();
        const std::string out = run_menu(choose_optimization_method, std::to_string(c.answer) + "\n");
        EXPECT_EQ(out, METHOD_MENU);
        EXPECT_TRUE(OPTMETHOD == c.method);
        // Every padded name is 11 characters long. "Monte Carlo" already has exactly 11, so it
        // gets no padding.
        EXPECT_EQ(OPTMETHOD.padded().size(), 11u);
        // The table below expects 20 for Rosenbrock and SCE, 10 for DStep and moDStep, and 58 for
        // every other method.
        EXPECT_EQ(P_MAXNUM, c.max_parameters);
    }
}

TEST(MethodMenu, HelpThenRefusedAnswersThenSce) {
    allocate_calibration_data();
    // Traced: 11 prints the help, then 12, 0 and -3 are each refused, then 4 picks SCE. The output
    // is therefore the menu, help, menu, then three refusal-and-menu pairs.
    const std::string out = run_menu(choose_optimization_method, "11\n12\n0\n-3\n4\n");
    EXPECT_EQ(out, METHOD_MENU + "\n" + METHOD_HELP + METHOD_MENU + NOT_VALID + METHOD_MENU + NOT_VALID +
                       METHOD_MENU + NOT_VALID + METHOD_MENU);
    EXPECT_TRUE(OPTMETHOD == "SCE");
    EXPECT_EQ(P_MAXNUM, 20);
}

TEST(ModificationMenu, EveryAnswerSetsTheModificationMethod) {
    // Answers 1 to 4, each on freshly allocated calibration data, must map one to one onto
    // P_MODMETHOD.
    for (int answer = 1; answer <= 4; ++answer) {
        allocate_calibration_data();
        const std::string out = run_menu(choose_modification_method, std::to_string(answer) + "\n");
        EXPECT_EQ(out, MODIFICATION_HEAD + MODIFICATION_MENU);
        EXPECT_EQ(P_MODMETHOD, answer);
    }
}

TEST(ModificationMenu, HelpThenRefusedAnswerThenRelative) {
    allocate_calibration_data();
    // Traced: 5 prints the help, 0 and 6 are refused, and 2 picks relative.
    const std::string out = run_menu(choose_modification_method, "5\n0\n6\n2\n");
    // The heading comes once; the menu again after the help and after each refusal.
    EXPECT_EQ(out, MODIFICATION_HEAD + MODIFICATION_MENU + "\n" + MODIFICATION_HELP + MODIFICATION_MENU + NOT_VALID +
                       MODIFICATION_MENU + NOT_VALID + MODIFICATION_MENU);
    EXPECT_EQ(P_MODMETHOD, 2);
    EXPECT_TRUE(OPTMETHOD == "none");  // the modification menu leaves the method alone
}

// The table order is the menu order: entry k is chosen by answer k+1. Each entry's lookups,
// weighting and monitor-row family must agree with what the menu sets.
TEST(MethodTable, EveryRowIsAMethodOfTheMenuAndItsHelp) {
    const auto methods = optimization_methods();
    ASSERT_EQ(methods.size(), 10u);
    // The help answer is one past the last method, 11 for the ten methods, so it follows the
    // table's size.
    const std::string help_answer = std::to_string(methods.size() + 1);
    std::string help;
    for (std::size_t k = 0; k < methods.size(); ++k) {
        const OptimizationMethod& m = methods[k];
        SCOPED_TRACE(std::string(m.name));
        allocate_calibration_data();
        run_menu(choose_optimization_method, std::to_string(k + 1) + "\n");
        EXPECT_TRUE(OPTMETHOD == m.name);
        EXPECT_EQ(P_MAXNUM, m.max_parameters);
        EXPECT_LE(m.max_parameters, MAXPARAM);
        EXPECT_NE(m.run, nullptr);
        // This compares addresses, so the lookup must point at the very entry that `methods`
        // holds, not at an equal copy.
        EXPECT_EQ(find_optimization_method(OPTMETHOD), &m);
        EXPECT_EQ(is_weighted_method(OPTMETHOD), m.objectives == Objectives::Weighted);
        EXPECT_EQ(row_family(OPTMETHOD), m.row_family);
        // Each help text begins with the method's name.
        EXPECT_EQ(m.help.rfind("  " + std::string(m.name) + ": ", 0), 0u);
        EXPECT_EQ(m.help.back(), '\n');
        // The help is captured once, on the first pass. Its answers are help and then 1, so the
        // menu ends with Rosenbrock chosen.
        if (k == 0) help = run_menu(choose_optimization_method, help_answer + "\n1\n");
    }
    // The help lists the methods in the order of the menu, each with its own lines.
    std::size_t at = 0;
    for (const OptimizationMethod& m : methods) {
        std::string lines;
        std::stringstream s{std::string(m.help)};
        // The printed help has one more leading space on each line than the table's help field.
        // Each search starts after the previous match, so the blocks must appear in menu order.
        for (std::string line; std::getline(s, line);) lines += " " + line + "\n";
        const std::size_t found = help.find(lines, at);
        EXPECT_NE(found, std::string::npos) << m.name;
        if (found != std::string::npos) at = found + lines.size();
    }
    // No other name is a method.
    for (const char* other : {"none", "rosenbrock", "MonteCarlo", "moSCE", ""}) {
        EXPECT_EQ(find_optimization_method(MethodName(other)), nullptr) << other;
        EXPECT_FALSE(is_weighted_method(MethodName(other))) << other;
    }
}

TEST(MethodTable, TheReadmeListsEveryMethod) {
    // TALVEN_SOURCE_DIR must be defined when the test is built, so the README can be read from the
    // source tree.
    const std::string readme = read_text(std::filesystem::path(TALVEN_SOURCE_DIR) / "README.md");
    std::string list = between(readme, "the ten optimization", "methods (", ")");
    // A list wrapped over several lines in the README becomes one line, so splitting happens only
    // at commas and the final " and ".
    std::replace(list.begin(), list.end(), '\n', ' ');
    EXPECT_EQ(names_of_list(list), methods_where([](const OptimizationMethod&) { return true; })) << list;
}

TEST(MethodTable, TheGuideListsEveryMethodAsTheTableHoldsIt) {
    const std::string console_md = read_text(guide_file("console.md"));

    // The menu as the guide shows it: the lines of the program's own menu.
    const std::string menu = run_menu(choose_optimization_method, "1\n");
    const std::string shown = between(console_md, "### Optimization method", "```\n", "```");
    std::string expected = menu.substr(menu.find(" optimization method:"));
    expected.erase(expected.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, expected + "\n");

    // The table of the answers: name, most parameters, and whether the objectives take weights.
    const auto table = guide_table(guide_file("console.md"), "### Optimization method");
    ASSERT_TRUE(table.found);
    const auto methods = optimization_methods();
    // Eleven rows for ten methods: the help answer is the last row and is not checked.
    ASSERT_EQ(table.rows.size(), methods.size() + 1);  // the help answer last
    for (std::size_t k = 0; k < methods.size(); ++k) {
        const OptimizationMethod& m = methods[k];
        const auto& row = table.rows[k];
        SCOPED_TRACE(std::string(m.name));
        ASSERT_EQ(row.size(), 4u);
        EXPECT_EQ(row[0], std::to_string(k + 1));
        EXPECT_EQ(row[1].rfind(std::string(m.name) + ": ", 0), 0u) << row[1];
        EXPECT_EQ(row[2], std::to_string(m.max_parameters));
        EXPECT_EQ(row[3].find("weights") != std::string::npos, m.objectives == Objectives::Weighted) << row[3];
    }

    // The methods that ask a weight, an initial step, a number of discrete steps.
    EXPECT_EQ(names_of_list(between(console_md, "| `weight:` (only for", " ", ", and only")),
              methods_where([](const OptimizationMethod& m) { return m.objectives == Objectives::Weighted; }));
    // Like the weight list above, each list is the parenthesized text after the question's row
    // marker. It must name exactly the methods whose step kind asks that question.
    EXPECT_EQ(names_of_list(between(console_md, "| `specify initial stepsize:`", "(", ")")),
              methods_where([](const OptimizationMethod& m) { return m.step == ParameterStep::Initial; }));
    EXPECT_EQ(names_of_list(between(console_md, "| `number of discrete steps:`", "(", ")")),
              methods_where([](const OptimizationMethod& m) { return m.step == ParameterStep::Discrete; }));
}

// Each setting question in the guide's table must name exactly the methods that ask it, and must
// give their common default.
TEST(MethodTable, TheGuideListsTheSettingsOfEveryMethodAsTheTableHoldsThem) {
    const auto table = guide_table(guide_file("console.md"), "### Settings of the method");
    ASSERT_TRUE(table.found);
    struct Question {
        const char* question;
        Names methods;
        std::string default_value;
    };
    const auto real = [](RealSetting kind) {
        return methods_where([kind](const OptimizationMethod& m) { return m.real_setting == kind; });
    };
    const auto population = [](Population kind) {
        return methods_where([kind](const OptimizationMethod& m) { return m.population == kind; });
    };
    // The default of a setting, which every method asking it must share.
    const auto shared = [](auto value_of, auto keep) {
        std::set<std::string> values;
        for (const OptimizationMethod& m : optimization_methods())
            if (keep(m)) values.insert(value_of(m));
        return values.size() == 1 ? *values.begin() : std::string("<no shared default>");
    };
    const auto real_default = [&](RealSetting kind) {
        // std::to_string writes a double with six decimals, so 0.9 becomes "0.900000". For that
        // reason the defaults are compared as numbers after std::stod.
        return shared([](const OptimizationMethod& m) { return std::to_string(m.real_default); },
                      [kind](const OptimizationMethod& m) { return m.real_setting == kind; });
    };
    const auto population_default = [&](Population kind) {
        return shared([](const OptimizationMethod& m) { return std::to_string(m.population_default); },
                      [kind](const OptimizationMethod& m) { return m.population == kind; });
    };
    // The seed question has an empty default, so only its list of methods is checked.
    const Question questions[] = {
        {"* Specify accuracy of optimization? [h=help] [y/n]:", real(RealSetting::Accuracy),
         real_default(RealSetting::Accuracy)},
        {"* Specify convergence criterion PECNTO? [h=help] [y/n]:", real(RealSetting::Convergence),
         real_default(RealSetting::Convergence)},
        {"* Specify neighborhood perturbation size? [h=help] [y/n]:", real(RealSetting::Perturbation),
         real_default(RealSetting::Perturbation)},
        {"* Specify number of complexes? [h=help] [y/n]:", population(Population::Complexes),
         population_default(Population::Complexes)},
        {"* Specify number of particles? [h=help] [y/n]:", population(Population::Particles),
         population_default(Population::Particles)},
        {"* Specify initial seed for random numbers? [h=help] [y/n]:",
         methods_where([](const OptimizationMethod& m) { return m.seeded; }), ""},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.question);
        // A row is found only when its first cell is exactly the question text, brackets and all.
        const auto row = std::find_if(table.rows.begin(), table.rows.end(),
                                      [&](const auto& cells) { return !cells.empty() && cells[0] == q.question; });
        ASSERT_NE(row, table.rows.end());
        ASSERT_EQ(row->size(), 4u);
        EXPECT_EQ(names_of_list((*row)[1]), q.methods);
        // The guide writes the default as the program lists it; the table holds it as a number.
        if (!q.default_value.empty()) {
            EXPECT_EQ(std::stod((*row)[3]), std::stod(q.default_value)) << (*row)[3];
        }
    }
    // The inertia weight is listed, not asked: "PSO and moPSO list an inertia weight of 0.9, ...".
    const std::string console_md = read_text(guide_file("console.md"));
    const std::string words = " list an inertia weight of ";
    const std::size_t at = console_md.find(words);
    ASSERT_NE(at, std::string::npos);
    // If no newline comes before the words, rfind gives npos and adding 1 wraps to 0, the start of
    // the file. The text from the line's start up to the words, such as "PSO and moPSO", is the
    // list of names.
    const std::size_t line_start = console_md.rfind('\n', at) + 1;
    EXPECT_EQ(names_of_list(console_md.substr(line_start, at - line_start)), real(RealSetting::Inertia));
    // std::stod reads the number right after the words and stops at the first character that
    // cannot continue it, so "0.9, ..." gives 0.9.
    EXPECT_EQ(std::stod(console_md.substr(at + words.size())), std::stod(real_default(RealSetting::Inertia)));
}

// The OF_opt row must name the methods whose monitor rows are Combined or ParticleCombined. The
// #sets row must name exactly the Archive methods.
TEST(MethodTable, TheGuideListsTheMonitorRowsOfEveryMethodAsTheTableHoldsThem) {
    const std::string results_md = read_text(guide_file("results.md"));
    EXPECT_EQ(names_of_list(between(results_md, "| OF_opt |", "(", ")")),
              methods_where([](const OptimizationMethod& m) {
                  return m.row_family == RowFamily::Combined || m.row_family == RowFamily::ParticleCombined;
              }));
    EXPECT_EQ(names_of_list(between(results_md, "| `#sets` |", "(", ")")),
              methods_where([](const OptimizationMethod& m) { return m.row_family == RowFamily::Archive; }));
}
