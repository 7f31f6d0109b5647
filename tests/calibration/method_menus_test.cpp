// The method and modification menus of a calibration pass: every choice with the setting it
// makes, the help texts, and the refusal of answers outside the menu.
#include <gtest/gtest.h>

#include <string>

#include "calibration/calibration_data.hpp"
#include "calibration/calibration_pass.hpp"
#include "control/console.hpp"

using namespace talven;

namespace {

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

const std::string MODIFICATION_HEAD =
    "\n\n\n\n ##### Specification of parameters for optimization #####\n\n";

const std::string MODIFICATION_MENU =
    "\n"
    " parameter modification method:\n"
    "   absolute (standard) [1]\n"
    "              relative [2]\n"
    "                 mixed [3]\n"
    "                lumped [4]\n"
    "                  help [5]: ";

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

const std::string NOT_VALID = "\n ERROR: not a valid selection!\n";

template <class Menu>
std::string run_menu(Menu menu, const std::string& answers) {
    console_use_input_text(answers);
    console_capture_begin();
    menu();
    std::string out = console_capture_end();
    console_use_standard_input();
    return out;
}

}  // namespace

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
        EXPECT_EQ(OPTMETHOD.padded().size(), 11u);
        EXPECT_EQ(P_MAXNUM, c.max_parameters);
    }
}

TEST(MethodMenu, HelpThenRefusedAnswersThenSce) {
    allocate_calibration_data();
    const std::string out = run_menu(choose_optimization_method, "11\n12\n0\n-3\n4\n");
    EXPECT_EQ(out, METHOD_MENU + "\n" + METHOD_HELP + METHOD_MENU + NOT_VALID + METHOD_MENU + NOT_VALID +
                       METHOD_MENU + NOT_VALID + METHOD_MENU);
    EXPECT_TRUE(OPTMETHOD == "SCE");
    EXPECT_EQ(P_MAXNUM, 20);
}

TEST(ModificationMenu, EveryAnswerSetsTheModificationMethod) {
    for (int answer = 1; answer <= 4; ++answer) {
        allocate_calibration_data();
        const std::string out = run_menu(choose_modification_method, std::to_string(answer) + "\n");
        EXPECT_EQ(out, MODIFICATION_HEAD + MODIFICATION_MENU);
        EXPECT_EQ(P_MODMETHOD, answer);
    }
}

TEST(ModificationMenu, HelpThenRefusedAnswerThenRelative) {
    allocate_calibration_data();
    const std::string out = run_menu(choose_modification_method, "5\n0\n6\n2\n");
    // The heading comes once; the menu again after the help and after each refusal.
    EXPECT_EQ(out, MODIFICATION_HEAD + MODIFICATION_MENU + "\n" + MODIFICATION_HELP + MODIFICATION_MENU + NOT_VALID +
                       MODIFICATION_MENU + NOT_VALID + MODIFICATION_MENU);
    EXPECT_EQ(P_MODMETHOD, 2);
    EXPECT_TRUE(OPTMETHOD == "none");  // the modification menu leaves the method alone
}
