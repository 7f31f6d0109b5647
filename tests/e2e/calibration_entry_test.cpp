// The calibration entered from the run-mode menu of the built program on the fixture basin: the
// start of the calibration, the head of a pass, the method and modification menus with their help
// texts and refusals leading into the parameter step, and the end of the console input in the
// menus.
#include <gtest/gtest.h>

#include <string>

#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// Set-up dialogue: all subbasins, the period as it stands, calibration, states and monthly
// temperatures from the parameter file.
const std::string CALIBRATION = "1\ny\n2\n1\n1\n";

const std::string CALIBRATION_START =
    "\n\n\n %%%%%%%%%%%%%%% optimization %%%%%%%%%%%%%%%\n"
    " original parameter values stored...\n";

const std::string PASS_HEAD =
    "\n\n\n\n ##### Optimization #####\n"
    "\n\n\n\n ##### Specification of optimization method #####\n"
    "\n";

const std::string METHOD_MENU =
    "\n optimization method:\n"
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

const std::string MODIFICATION_MENU =
    "\n\n\n\n ##### Specification of parameters for optimization #####\n"
    "\n"
    "\n parameter modification method:\n"
    "   absolute (standard) [1]\n"
    "              relative [2]\n"
    "                 mixed [3]\n"
    "                lumped [4]\n"
    "                  help [5]: ";


}  // namespace

TEST(CalibrationEntry, MenusWithHelpAndRefusalsLeadIntoTheParameterStep) {
    const auto dir = basin_small_copy("calibration-entry");
    // Method: help, 12 refused, DDS; modification: help, 0 refused, absolute. The answers end
    // there: the parameter step asks its first question and meets the end of the answers.
    const ProgramRun r = run_program(dir, CALIBRATION + "11\n12\n3\n5\n0\n1\n", ONE_THREAD);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "ERROR: console input ended while an answer was expected - program stopped\n");

    const std::size_t start = r.out.find(CALIBRATION_START + PASS_HEAD + METHOD_MENU);
    ASSERT_NE(start, std::string::npos) << r.out;
    const std::string pass = r.out.substr(start + CALIBRATION_START.size() + PASS_HEAD.size());
    EXPECT_EQ(count_of(pass, METHOD_MENU), 3u);  // first, after the help, after the refusal
    EXPECT_EQ(count_of(pass, " HELP: for optimization method\n"), 1u);
    EXPECT_EQ(count_of(pass, "          help [11]: \n ERROR: not a valid selection!\n"), 1u);
    EXPECT_EQ(count_of(pass, MODIFICATION_MENU), 1u);  // the heading once per pass
    EXPECT_EQ(count_of(pass, "\n parameter modification method:\n"), 3u);
    EXPECT_EQ(count_of(pass, " HELP: for parameter modification method\n"), 1u);
    EXPECT_EQ(count_of(pass, "                  help [5]: \n ERROR: not a valid selection!\n"), 1u);
    // The parameter step follows and knows the largest number of parameters of DDS.
    const std::string after_menus = pass.substr(pass.rfind("                  help [5]: "));
    EXPECT_NE(after_menus.find("number of parameters to be optimized (max 58): "), std::string::npos) << after_menus;
    // The calibration is not a single run: no model run, no end block of a single run.
    EXPECT_EQ(r.out.find("end of program"), std::string::npos);
    EXPECT_EQ(r.out.find("%%%%%%%%%%%%%%% run model %%%%%%%%%%%%%%%"), std::string::npos);
}

TEST(CalibrationEntry, EndOfInputInAMenuStopsWithStatusOne) {
    const struct {
        const char* where;
        std::string answers;
    } cases[] = {
        {"method menu", CALIBRATION},
        {"method menu after its help", CALIBRATION + "11\n"},
        {"modification menu", CALIBRATION + "3\n"},
        {"modification menu after a refusal", CALIBRATION + "3\n7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const auto dir = basin_small_copy("calibration-input-end");
        const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "ERROR: console input ended while an answer was expected - program stopped\n");
    }
    // An answer that is not a whole number stops the same way.
    const auto dir = basin_small_copy("calibration-bad-answer");
    const ProgramRun r = run_program(dir, CALIBRATION + "3\nabsolute\n1\n", ONE_THREAD);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ERROR: cannot read \"console input\""), std::string::npos) << r.err;
}
