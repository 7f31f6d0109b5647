// The passes of a calibration in the built program on the fixture basin: the final menu (quit with
// its closing lines and exit status 0, refused answers, the end of input, and which parameter set
// the next pass starts from after continue, store and restore) and a pass started again from its
// parameter step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// Set-up dialogue: all subbasins, the period as it stands, calibration, states and monthly
// temperatures from the parameter file.
const std::string SETUP = "1\ny\n2\n1\n1\n";
// One objective (NSE of subbasin 1, default options, confirmed), the default method settings, no
// iteration after the initial run, and leaving the save and print menu at once.
const std::string REST_OF_PASS = "1\n1\n1\n0\ny\n" "1\n0\n" "0\n";
// DDS passes on the monthly mean temperatures TMMON (ID 58) within -30 and 30: lumped over
// subbasin 1 (after the pass all its elements hold their mean), lumped over the whole basin, and
// absolute over zone (1,1) alone from a selection table, whose start value is the mean of that
// zone's twelve current values.
const std::string LUMP_SUBBASIN_1 = "3\n4\n1\n58\n-6\n1\n0\n-30\n30\ny\n" + REST_OF_PASS;
const std::string LUMP_BASIN = "3\n4\n1\n58\n-1\n-30\n30\ny\n" + REST_OF_PASS;
const std::string LOOK_AT_ZONE_1_1 = "3\n1\n1\n58\n-4\nzone11.txt\n3\n-1\n-30\n30\ny\n" + REST_OF_PASS;

const std::string FINAL_MENU =
    "\n\n"
    "       continue with new parameter values [1]\n"
    "  store new parameter values and continue [2]\n"
    "restore old parameter values and continue [3]\n"
    "                            quit program [4]: ";

// Monthly mean temperatures of the fixture: the basin-wide months (sum 50) lowered by 0.0065 per
// metre above 700 m. Zone (1,1) lies at 3000 m: mean 50/12 - 14.95 = -10.783. Subbasin 1 (zones
// at 3000, 2500 and 1500 m): 50/12 - (14.95 + 11.7 + 5.2)/3 = -6.450. After subbasin 1 is lumped to
// -6.450, the basin (subbasin 2 at 800 and 700 m: sums 42.2 and 50) has the mean
// (36 x -6.45 + 42.2 + 50)/60 = -2.333.
const char* const ZONE_1_1_AT_START = "current value:  -10.783";
const char* const SUBBASIN_1_MEAN = "current value:   -6.450";
const char* const BASIN_LUMPED = "current value:   -2.333";

std::vector<std::string> current_values(const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = out.find("current value:"); at != std::string::npos; at = out.find("current value:", at + 1))
        lines.push_back(out.substr(at, out.find('\n', at) - at));
    return lines;
}

ProgramRun calibrate(const std::string& name, const std::string& answers) {
    const auto dir = basin_small_copy(name);
    write_file(dir / "input" / "zone11.txt", "NB IZ SELECTOR\n1 1 1\n");
    return run_program(dir, answers, ONE_THREAD);
}

}  // namespace

TEST(CalibrationFinalMenu, QuitEndsTheProgramWithStatusZeroAfterRefusedAnswers) {
    const ProgramRun r = calibrate("final-quit", SETUP + LUMP_SUBBASIN_1 + "5\n0\n4\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string refused = "\n ERROR: not a valid selection!\n\n";
    const std::string tail = FINAL_MENU + refused + FINAL_MENU + refused + FINAL_MENU +
                             "\n\n\n\n #### End of program ####\n\n\n\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    // Neither stored nor restored by the refused answers; no single-run end block.
    EXPECT_EQ(r.out.find("parameter values restored"), std::string::npos);
    EXPECT_EQ(r.out.rfind(" parameter values stored..."), r.out.find(" original parameter values stored...") + 9);
    EXPECT_EQ(r.out.find("end of program"), std::string::npos);
}

TEST(CalibrationFinalMenu, NextPassStartsFromTheSetThatContinueStoreOrRestoreLeaves) {
    const struct {
        const char* what;
        std::string answers;
        std::vector<std::string> currents;  // the start values the passes show, in order
        const char* last_message;           // the final-menu line of the last continue/store/restore
    } cases[] = {
        {"continue: the best set of the pass", SETUP + LUMP_SUBBASIN_1 + "1\n" + LOOK_AT_ZONE_1_1 + "4\n",
         {SUBBASIN_1_MEAN, SUBBASIN_1_MEAN}, nullptr},
        {"restore after the first pass: the set the program started with",
         SETUP + LUMP_SUBBASIN_1 + "3\n" + LOOK_AT_ZONE_1_1 + "4\n", {SUBBASIN_1_MEAN, ZONE_1_1_AT_START},
         "\n parameter values restored...\n"},
        {"store in pass 1, continue after pass 2: the set of pass 2",
         SETUP + LUMP_SUBBASIN_1 + "2\n" + LUMP_BASIN + "1\n" + LOOK_AT_ZONE_1_1 + "4\n",
         {SUBBASIN_1_MEAN, BASIN_LUMPED, BASIN_LUMPED}, "\n parameter values stored...\n"},
        {"store in pass 1, restore after pass 2: the best set of pass 1",
         SETUP + LUMP_SUBBASIN_1 + "2\n" + LUMP_BASIN + "3\n" + LOOK_AT_ZONE_1_1 + "4\n",
         {SUBBASIN_1_MEAN, BASIN_LUMPED, SUBBASIN_1_MEAN}, "\n parameter values restored...\n"},
        {"no store, restore after pass 2: the set the program started with",
         SETUP + LUMP_SUBBASIN_1 + "1\n" + LUMP_BASIN + "3\n" + LOOK_AT_ZONE_1_1 + "4\n",
         {SUBBASIN_1_MEAN, BASIN_LUMPED, ZONE_1_1_AT_START}, "\n parameter values restored...\n"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun r = calibrate("final-" + std::to_string(++k), c.answers);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(current_values(r.out), c.currents);
        if (c.last_message) {
            EXPECT_NE(r.out.find(std::string("quit program [4]: ") + c.last_message), std::string::npos);
        }
        // Every pass begins with its head and the method menu.
        std::size_t heads = 0;
        for (std::size_t at = r.out.find(" ##### Optimization #####\n"); at != std::string::npos;
             at = r.out.find(" ##### Optimization #####\n", at + 1))
            ++heads;
        EXPECT_EQ(heads, c.currents.size());
    }
}

TEST(CalibrationFinalMenu, EndOfInputOrAnUnreadableAnswerStopsWithStatusOne) {
    for (const std::string& last : {std::string(""), std::string("quit\n4\n")}) {
        SCOPED_TRACE(last);
        const ProgramRun r = calibrate("final-input-end", SETUP + LUMP_SUBBASIN_1 + last);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.size() >= FINAL_MENU.size() &&
                    r.out.find(FINAL_MENU, r.out.size() - FINAL_MENU.size() - 1) != std::string::npos)
            << r.out;
        EXPECT_EQ(r.err, last.empty() ? "ERROR: console input ended while an answer was expected - program stopped\n"
                                      : "ERROR: cannot read \"console input\": line 24: 'quit' cannot be read as a number\n");
        EXPECT_EQ(r.out.find("#### End of program ####"), std::string::npos);
    }
}

TEST(CalibrationPasses, APassStartedAgainFromTheParameterStepBeginsWithItsHeadAndTheMethodMenu) {
    // Pass 1 is cancelled at the parameter ID, pass 2 is refused at the parameter summary, pass 3
    // runs to the final menu, which quits.
    const std::string head =
        "\n\n\n\n ##### Optimization #####\n\n\n\n\n ##### Specification of optimization method #####\n\n"
        "\n optimization method:\n";
    const ProgramRun r = calibrate("passes-again", SETUP + "3\n1\n1\n0\n" + "9\n4\n1\n58\n-1\n-30\n30\n3\nn\n" +
                                                      LUMP_SUBBASIN_1 + "4\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::size_t heads = 0;
    for (std::size_t at = r.out.find(head); at != std::string::npos; at = r.out.find(head, at + 1)) ++heads;
    EXPECT_EQ(heads, 3u) << r.out;
    EXPECT_NE(r.out.find("Specification of parameters for optimization cancelled!\n\n" + head), std::string::npos);
    EXPECT_NE(r.out.find("Is this correct? [y/n]: \n" + head), std::string::npos);
    // One monitor file, of the pass that ran: one start of an optimization.
    EXPECT_EQ(r.out.find(" ##### Start of optimization #####"), r.out.rfind(" ##### Start of optimization #####"));
}
