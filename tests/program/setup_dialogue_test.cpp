#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "program/setup_dialogue.hpp"
#include "e2e/run_program.hpp"
#include "forcing/basin2_forcing.hpp"

using namespace talven;
using namespace talven::testing;

namespace {

// Expected console texts, built from their parts.
std::string right(const std::string& text, std::size_t width) { return std::string(width - text.size(), ' ') + text; }
std::string i12(long v) { return right(std::to_string(v), 12); }
const std::string SEP = " " + std::string(49, '-') + "\n";
const std::string CHOOSE = " type number to choose an option: ";
const std::string SELECTION_ERROR = "\n ERROR: not a valid selection!\n";
const std::string SUBBASIN_MENU = "\n" + SEP + right("simulate all subbasins [1]", 50) + "\n" +
                                  right("simulate only some subbasins [2]", 50) + "\n" + SEP + CHOOSE;
const std::string COUNT_PROMPT = "number of subbasins to be simulated: ";
std::string step(int k, int n) {
    return "\n step" + i12(k) + " of" + i12(n) + "\nspecify subbasin to simulate (ID-number): ";
}
const std::string ID_ERROR = "\n ERROR: not a valid subbasin-ID!\n";
std::string listing(std::initializer_list<int> subbasins) {
    std::string s = "\n You specified that only the following subbasins shall be simulated:\n";
    for (int nb : subbasins) s += " subbasin:" + i12(nb) + "\n";
    return s + "\nIs this correct? (y/n) ";
}
const std::string QSIM_QUESTION =
    SEP + "  Use QSim-file for upstream basins not simulated?\n" + std::string(25, ' ') + "(yes = 1 ; no = 0) :  " + SEP;
const std::string QSIM_USED = " Existing QSim values will be used\n";

std::string period_display(const int s[5], const int e[5]) {
    std::string t = "\n simulation period:\n  start date:";
    for (int k = 0; k < 5; ++k) t += i12(s[k]);
    t += "\n    end date:";
    for (int k = 0; k < 5; ++k) t += i12(e[k]);
    return t + "\n\nIs this correct? (y/n) \n";
}
const std::string DATE_PROMPTS = right("year (yyyy): ", 33) + right("month : ", 33) + right("day : ", 33) +
                                 right("hour (24hr) : ", 33) + right("minute : ", 33);
const std::string NEW_PERIOD = "start date of simulation period:\n" + DATE_PROMPTS + "\n\n  end date of simulation period:\n" +
                               DATE_PROMPTS + "\n";

const std::string RUN_MODE_MENU =
    SEP + right("single run [1]", 50) + "\n" + right("classical optimization [2]", 50) + "\n" + SEP + CHOOSE;
const std::string STATE_MENU = "\n " + std::string(36, '-') + "\n" + right("statevariables from parameterfile [1]", 37) +
                               "\n" + right("statevariables from statevar.dmp [2]", 37) + "\n " + std::string(36, '-') +
                               "\n" + CHOOSE;
const std::string TMMON_MENU = "\n " + std::string(47, '-') + "\n" +
                               right("use TMMon values from parameterfile [1]", 48) + "\n" +
                               right("calculate TMMon values for simulation period [2]", 48) + "\n " +
                               std::string(47, '-') + "\n" + CHOOSE;

std::string transcript(const std::function<void()>& dialogue, const std::string& answers) {
    console_use_input_text(answers);
    console_capture_begin();
    dialogue();
    const std::string out = console_capture_end();
    console_use_standard_input();
    return out;
}

std::string chosen_subbasins() {
    std::string s;
    for (int NB = 1; NB <= MAXNB; ++NB) s += BASIN_SIM(NB) ? '1' : '0';
    return s;
}

void set_period(const int s[5], const int e[5]) {
    START_YEAR = s[0], START_MONTH = s[1], START_DAY = s[2], START_HOUR = s[3], START_MINUTE = s[4];
    END_YEAR = e[0], END_MONTH = e[1], END_DAY = e[2], END_HOUR = e[3], END_MINUTE = e[4];
}

const int FIXTURE_START[5] = {2000, 10, 1, 0, 0};
const int FIXTURE_END[5] = {2001, 10, 2, 23, 0};

}  // namespace

TEST(SubbasinChoice, AllSubbasins) {
    QSIM_FLAG = 1;
    EXPECT_EQ(transcript(choose_subbasins, "1\n"), SUBBASIN_MENU + "\n");
    EXPECT_EQ(chosen_subbasins(), std::string(16, '1'));
    EXPECT_EQ(QSIM_FLAG, 0);
}

TEST(SubbasinChoice, SomeSubbasinsWithAnInvalidIdAndQSim) {
    NB_COUNT = 8;
    const std::string out = transcript(choose_subbasins, "2\n2\n3\n17\n5\nyes\n1\n");
    EXPECT_EQ(out, SUBBASIN_MENU + "\n" + COUNT_PROMPT + step(1, 2) + step(2, 2) + ID_ERROR + step(2, 2) + listing({3, 5}) +
                       QSIM_QUESTION + QSIM_USED);
    EXPECT_EQ(chosen_subbasins(), "0010100000000000");
    EXPECT_EQ(QSIM_FLAG, 1);
}

TEST(SubbasinChoice, RejectedListKeepsEarlierChoicesAndOnlyOneIsYesForQSim) {
    NB_COUNT = 8;
    // A count of 0 asks no ID and lists nothing; "n" shows the menu again; a negative count asks
    // none either; the last pass adds subbasin 7 to 3.
    std::string out = transcript(choose_subbasins, "2\n0\nno\n2\n1\n3\nn\n2\n-1\nn\n2\n1\n7\nY\ny\n");
    EXPECT_EQ(out, SUBBASIN_MENU + "\n" + COUNT_PROMPT + listing({}) + "\n" + SUBBASIN_MENU + "\n" + COUNT_PROMPT +
                       step(1, 1) + listing({3}) + "\n" + SUBBASIN_MENU + "\n" + COUNT_PROMPT + listing({3}) + "\n" +
                       SUBBASIN_MENU + "\n" + COUNT_PROMPT + step(1, 1) + listing({3, 7}) + QSIM_QUESTION);
    EXPECT_EQ(chosen_subbasins(), "0010001000000000");
    EXPECT_EQ(QSIM_FLAG, 0);  // "y" is no yes here
    // An invalid menu answer shows the whole menu again; an ID outside the 16 subbasins repeats
    // the step.
    out = transcript(choose_subbasins, "4\n2\n1\n17\n8\ny\n0\n");
    EXPECT_EQ(out, SUBBASIN_MENU + "\n" + SELECTION_ERROR + SUBBASIN_MENU + "\n" + COUNT_PROMPT + step(1, 1) + ID_ERROR +
                       step(1, 1) + listing({8}) + QSIM_QUESTION);
    EXPECT_EQ(chosen_subbasins(), "0000000100000000");
}

// A confirmed choice is taken whatever it holds: one without a subbasin of the basin (1..NB_COUNT)
// goes on to the QSim question as any other, and a single run of it simulates nothing.
TEST(SubbasinChoice, ConfirmedChoiceIsTakenAlsoWithoutASubbasinOfTheBasin) {
    NB_COUNT = 3;
    const struct {
        const char* name;
        const char* answers;
        std::string transcript;
        const char* chosen;
    } cases[] = {
        {"count 0 on the first pass", "2\n0\ny\n1\n",
         SUBBASIN_MENU + "\n" + COUNT_PROMPT + listing({}) + QSIM_QUESTION + QSIM_USED, "0000000000000000"},
        {"a negative count", "2\n-5\ny\n0\n", SUBBASIN_MENU + "\n" + COUNT_PROMPT + listing({}) + QSIM_QUESTION,
         "0000000000000000"},
        // IDs 4 to 16 are taken and listed but lie beyond the basin's three subbasins.
        {"only IDs beyond the basin", "2\n2\n16\n4\ny\n0\n",
         SUBBASIN_MENU + "\n" + COUNT_PROMPT + step(1, 2) + step(2, 2) + listing({4, 16}) + QSIM_QUESTION,
         "0001000000000001"},
        // With one of the basin among them, IDs beyond it are taken and confirmed at once.
        {"one of the basin with one beyond", "2\n2\n9\n1\n1\n1\n",
         SUBBASIN_MENU + "\n" + COUNT_PROMPT + step(1, 2) + step(2, 2) + listing({1, 9}) + QSIM_QUESTION + QSIM_USED,
         "1000000010000000"},
        // A count of 0 on a later pass keeps what the earlier pass chose.
        {"count 0 after a pass with a subbasin", "2\n1\n2\nn\n2\n0\ny\n0\n",
         SUBBASIN_MENU + "\n" + COUNT_PROMPT + step(1, 1) + listing({2}) + "\n" + SUBBASIN_MENU + "\n" + COUNT_PROMPT +
             listing({2}) + QSIM_QUESTION,
         "0100000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(transcript(choose_subbasins, c.answers), c.transcript) << c.name;
        EXPECT_EQ(chosen_subbasins(), c.chosen) << c.name;
    }
}

TEST(SimulationPeriod, KeptOnlyForASingleYesCharacter) {
    for (const char* yes : {"y", "Y", "1", " y , ignored"}) {
        set_period(FIXTURE_START, FIXTURE_END);
        EXPECT_EQ(transcript(ask_simulation_period, std::string(yes) + "\n"), period_display(FIXTURE_START, FIXTURE_END))
            << yes;
        EXPECT_EQ(START_YEAR, 2000);
        EXPECT_EQ(END_HOUR, 23);
    }
    for (const char* no : {"n", "yes", "0"}) {
        set_period(FIXTURE_START, FIXTURE_END);
        const std::string out = transcript(ask_simulation_period, std::string(no) + "\n2002\n13\n1\n0\n30\n2003\n2\n31\n23\n59\n");
        EXPECT_EQ(out, period_display(FIXTURE_START, FIXTURE_END) + NEW_PERIOD) << no;
        // Stored as typed, also a month 13 and a 31 February.
        EXPECT_EQ(START_YEAR, 2002);
        EXPECT_EQ(START_MONTH, 13);
        EXPECT_EQ(START_DAY, 1);
        EXPECT_EQ(START_HOUR, 0);
        EXPECT_EQ(START_MINUTE, 30);
        EXPECT_EQ(END_YEAR, 2003);
        EXPECT_EQ(END_MONTH, 2);
        EXPECT_EQ(END_DAY, 31);
        EXPECT_EQ(END_HOUR, 23);
        EXPECT_EQ(END_MINUTE, 59);
    }
}

TEST(RunModeMenus, AnswersAndInvalidChoices) {
    const struct {
        const char* answers;
        std::string transcript;
        int run_mode, state_source, tmmon_source;
    } cases[] = {
        {"1\n1\n1\n", RUN_MODE_MENU + STATE_MENU + TMMON_MENU, 0, 0, 0},
        {"2\n2\n2\n", RUN_MODE_MENU + STATE_MENU + TMMON_MENU, 1, 1, 1},
        // The unlisted 3: single run without step outputs, no further menus.
        {"3\n", RUN_MODE_MENU, 2, 0, 0},
        // An invalid run mode writes the error line and leaves a single run; the state-source
        // menu follows, not the run-mode prompt again.
        {"0\n1\n1\n", RUN_MODE_MENU + SELECTION_ERROR + STATE_MENU + TMMON_MENU, 0, 0, 0},
        {"4\n2\n2\n", RUN_MODE_MENU + SELECTION_ERROR + STATE_MENU + TMMON_MENU, 0, 1, 1},
        {"-3\n1\n2\n", RUN_MODE_MENU + SELECTION_ERROR + STATE_MENU + TMMON_MENU, 0, 0, 1},
        // An invalid state source writes the error line and keeps the states of the parameter
        // file; the temperature menu follows.
        {"1\n5\n1\n", RUN_MODE_MENU + STATE_MENU + SELECTION_ERROR + TMMON_MENU, 0, 0, 0},
        {"2\n0\n2\n", RUN_MODE_MENU + STATE_MENU + SELECTION_ERROR + TMMON_MENU, 1, 0, 1},
        {"7\n3\n1\n", RUN_MODE_MENU + SELECTION_ERROR + STATE_MENU + SELECTION_ERROR + TMMON_MENU, 0, 0, 0},
        // The temperature source is asked until it is 1 or 2; its menu lines stand once.
        {"1\n1\n0\n3\n2\n", RUN_MODE_MENU + STATE_MENU + TMMON_MENU + SELECTION_ERROR + CHOOSE + SELECTION_ERROR + CHOOSE,
         0, 0, 1},
    };
    for (const auto& c : cases) {
        RUN_MODE = 0;
        STATE_SOURCE = 0;
        TMMON_SOURCE = 0;
        EXPECT_EQ(transcript(choose_run_mode_and_sources, c.answers), c.transcript) << c.answers;
        EXPECT_EQ(RUN_MODE, c.run_mode) << c.answers;
        EXPECT_EQ(STATE_SOURCE, c.state_source) << c.answers;
        EXPECT_EQ(TMMON_SOURCE, c.tmmon_source) << c.answers;
    }
}

// ---- The whole set-up, run by the program in a copy of the fixture basin -----------------------

namespace {

const std::string SETUP_START = " determine links between zones and subbasins...\n";

// The console output from the topology announcement on.
std::string dialogue_part(const std::string& out) {
    const std::size_t p = out.find(SETUP_START);
    return p == std::string::npos ? std::string() : out.substr(p);
}

}  // namespace

TEST(SetUpRun, DialogueTranscripts) {
    const std::string period = period_display(FIXTURE_START, FIXTURE_END);
    const struct {
        const char* name;
        const char* answers;
        std::string transcript;
    } cases[] = {
        {"all", "1\ny\n1\n1\n1\n", SUBBASIN_MENU + "\n" + period + RUN_MODE_MENU + STATE_MENU + TMMON_MENU},
        {"some", "2\n2\n1\n20\n2\ny\n1\ny\n1\n1\n1\n",
         SUBBASIN_MENU + "\n" + COUNT_PROMPT + step(1, 2) + step(2, 2) + ID_ERROR + step(2, 2) + listing({1, 2}) +
             QSIM_QUESTION + QSIM_USED + period + RUN_MODE_MENU + STATE_MENU + TMMON_MENU},
        {"period", "1\nn\n2000\n10\n2\n0\n0\n2000\n10\n3\n12\n0\n2\n1\n2\n",
         SUBBASIN_MENU + "\n" + period + NEW_PERIOD + RUN_MODE_MENU + STATE_MENU + TMMON_MENU},
        // The fixture basin has two subbasins: 9 is listed and taken as the only one, and the
        // dialogue goes on.
        {"beyond", "2\n1\n9\ny\n0\ny\n1\n1\n1\n",
         SUBBASIN_MENU + "\n" + COUNT_PROMPT + step(1, 1) + listing({9}) + QSIM_QUESTION + period + RUN_MODE_MENU +
             STATE_MENU + TMMON_MENU},
        {"mode3", "1\ny\n3\n", SUBBASIN_MENU + "\n" + period + RUN_MODE_MENU},
        {"badmode", "1\ny\n7\n3\n3\n1\n",
         SUBBASIN_MENU + "\n" + period + RUN_MODE_MENU + SELECTION_ERROR + STATE_MENU + SELECTION_ERROR + TMMON_MENU +
             SELECTION_ERROR + CHOOSE},
    };
    for (const auto& c : cases) {
        const auto dir = fixture_copy("basin_small", std::string("setup-") + c.name);
        talven::test::write_basin2_forcing(dir);
        const ProgramRun r = run_program(dir, c.answers);
        const std::string part = dialogue_part(r.out);
        // What follows the set-up belongs to the data input and the run; only the dialogue is compared.
        ASSERT_GE(part.size(), SETUP_START.size() + c.transcript.size()) << c.name << "\n" << r.out;
        EXPECT_EQ(part.substr(SETUP_START.size(), c.transcript.size()), c.transcript) << c.name;
        EXPECT_TRUE(std::filesystem::exists(dir / "output" / "topology.txt")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "errorfile.log")) << c.name;
        std::filesystem::remove_all(dir);
    }
}

TEST(SetUpRun, EndOfInputOrALetterAtAPromptIsAnInputError) {
    const struct {
        const char* name;
        const char* answers;
        std::string last_prompt;
    } cases[] = {
        {"eof-menu", "", CHOOSE},
        {"eof-period", "1\n", "Is this correct? (y/n) "},
        {"eof-id", "2\n3\n1\n", "specify subbasin to simulate (ID-number): "},
        {"eof-tmmon", "1\ny\n1\n1\n", CHOOSE},
        {"letter", "x\n", CHOOSE},
        {"letter-id", "2\n1\nfive\n", "specify subbasin to simulate (ID-number): "},
    };
    for (const auto& c : cases) {
        const auto dir = fixture_copy("basin_small", std::string("setup-") + c.name);
        talven::test::write_basin2_forcing(dir);
        const ProgramRun r = run_program(dir, c.answers);
        EXPECT_EQ(r.status, 1) << c.name;
        const std::string part = dialogue_part(r.out);
        EXPECT_NE(part.rfind(c.last_prompt), std::string::npos) << c.name;
        EXPECT_EQ(part.find("ERROR: not a valid"), std::string::npos) << c.name;
        EXPECT_EQ(r.out.find("End of program"), std::string::npos) << c.name;
        EXPECT_NE(r.err.find("ERROR"), std::string::npos) << c.name << ": " << r.err;
        std::filesystem::remove_all(dir);
    }
}
