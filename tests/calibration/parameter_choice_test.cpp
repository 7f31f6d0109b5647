// The parameter step of a calibration pass on the console: the count, the table of parameters,
// the ID question with its cancel, the zero-mean refusal, the bounds, the Rosenbrock step with its
// sign rule, the number of discrete steps of the grid methods, and the summary.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "basin/zone_parameters.hpp"
#include "calibration/calibration_basin.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/parameter_catalogue.hpp"
#include "calibration/pass_dialogue.hpp"

using namespace talven;
using talven::test::step_line;
using talven::test::transcript;

namespace {

// IDs 1 to 50 and 59 sit under the "NB, IZ" heading and 51 to 58 under "NB, IZ, NM", so a choice
// from the second block is a monthly parameter; ID 59 is checked to have P_DIMS 2 further down.
const std::string PARAMETER_TABLE =
    "\n Table of parameters: ID number, name\n\n"
    " NB, IZ Parameter\n"
    "  1 BAREGR_B       26 SETCON_B\n"
    "  2 BETA_B         27 SNOWCOR_\n"
    "  3 CTMAX_B        28 SNOWDET_\n"
    "  4 CTMIN_B        29 SNOWTRT_\n"
    "  5 CTNEG_B        30 SPARE1_B\n"
    "  6 CTRED_B        31 SPARE2_B\n"
    "  7 QDIV_LT_B      32 SPARE3_B\n"
    "  8 QDIV_UT_B      33 SRHOMAX_\n"
    "  9 QDIV_RATIO_B   34 TAB1_B\n"
    " 10 DWHCAP_B       35 TAB2_B\n"
    " 11 ETSLPCOR_B     36 TAB3_B\n"
    " 12 EVPNS_B        37 TAB4_B\n"
    " 13 EVPSNO_B       38 TAB5_B\n"
    " 14 FK_B           39 THRT_B\n"
    " 15 FKFAK_B        40 TSOILMAX\n"
    " 16 H1_B           41 TSOILMIN\n"
    " 17 H2_B           42 TVAR_B\n"
    " 18 KBF_B          43 TVS1_B\n"
    " 19 M_B            44 TVS2_B\n"
    " 20 NSRHOMAX_B     45 UADJ_B\n"
    " 21 NVAR_B         46 WHCAP_B\n"
    " 22 PEX2_B         47 GLAC_CT_B\n"
    " 23 PEX3_B         48 GLAC_GLFAKT_B\n"
    " 24 PWP_B          49 GLAC_ICECOV_B\n"
    " 25 RAINTRT_B      50 GLAC_TAB_B\n"
    " 59 RAINCOR_B\n"
    "\n"
    " ******************************\n"
    " NB, IZ, NM Parameter\n"
    " 51 DAYSDRY_B      55 INTMAX_C\n"
    " 52 DAYSWET_B      56 PCOR_B\n"
    " 53 ETSYSCOR_B     57 TCOR_B\n"
    " 54 ETVEGCOR_C     58 TMMON_B\n"
    "\n";

// Answering 0 here cancels the whole specification, as CancelAtTheSecondOfThreeParameters checks.
const std::string ID_PROMPT = "specify parameter (ID number) [0=cancel]: ";
const std::string CONFIRM = "\nIs this correct? [y/n]: ";

// The basin of 3 subbasins (9 zones) with every zone of a parameter at one value, the catalogue
// filled, and the method of the pass.
void set_up(const char* method, int max_parameters, int modification) {
    // Each test case and each loop round calls set_up again, so no value from an earlier case
    // carries over.
    test::set_up_calibration_basin();
    init_parameter_catalogue();
    OPTMETHOD = method;
    P_MAXNUM = max_parameters;
    P_MODMETHOD = modification;
    // These fills give the "current value" lines their numbers (5.000, 9.000, 5000.000) and give
    // every filled parameter a non-zero mean.
    CTMAX_B.fill(5.0f);
    KBF_B.fill(5.0f);
    BETA_B.fill(9.0f);
    H1_B.fill(5000.0f);
    RAINCOR_B.fill(5.0f);
}

// The answers are fed as console input while specify_parameters runs; its return value is carried
// out of the lambda through `result`, and the captured console text comes back in `out`.
bool specify(CalibrationPass& pass, const std::string& answers, std::string& out) {
    bool result = false;
    out = transcript(answers, [&] { result = specify_parameters(pass); });
    return result;
}

// Every part is found in the text, each after the one before it.
::testing::AssertionResult in_order(const std::string& text, const std::vector<std::string>& parts) {
    // Each search starts just past the end of the previous match, so two parts can never match
    // overlapping text.
    std::size_t from = 0;
    for (const std::string& part : parts) {
        const std::size_t at = text.find(part, from);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "missing (in order): [" << part << "]\nin:\n" << text;
        from = at + part.size();
    }
    return ::testing::AssertionSuccess();
}

std::string summary_line(const char* name, int count, std::initializer_list<const char*> values) {
    std::string line = name;
    // resize both pads and truncates, so the name column is exactly 12 characters whatever the
    // name's length.
    line.resize(12, ' ');
    line += " " + fmt::i(count, 12);
    // The values are appended unchanged; each caller passes them already padded to a 12-character
    // column.
    for (const char* v : values) line += v;
    return line + "\n";
}

}  // namespace

TEST(ParameterChoice, CountIdAndBoundRefusalsThenTheSummary) {
    // The maximum count of 20 is the "(max 20)" in the count prompt and the upper limit of its
    // error message.
    set_up("DDS", 20, 1);
    CalibrationPass pass;
    std::string out;
    // Count 21 and 0 refused; IDs 60 and -1 refused, 59 taken; all zones; lower bound 6 is above
    // the current value 5; bounds 5 and 5 are equal; upper bound 4 is below the current value.
    const std::string answers = "21\n0\n1\n60\n-1\n59\n-1\n6\n5\n5\n4\n4\n6\ny\n";
    // Trace: 21 and 0 are refused and 1 is taken; 60 and -1 are refused as IDs and 59 is taken; -1
    // answers the zone question; then lower 6 is refused, lower 5 is taken and upper 5 is refused;
    // lower 4 is taken, upper 4 is refused and upper 6 is taken; y accepts.
    EXPECT_TRUE(specify(pass, answers, out));
    const std::string count_prompt = "\nnumber of parameters to be optimized (max 20): ";
    const std::string count_error = "\n ERROR: number of parameters to be optimized must be between 1 and 20!\n";
    const std::string id_error = "\n ERROR: not a valid selection! Specify parameter again!\n\n";
    const std::string lower = "specify lower constraint (def=    0.0): ";
    const std::string upper = "specify upper constraint (def=    3.0): ";
    // Two parts leave a gap between them, so the zone question after ID 59 is not pinned. After
    // equal bounds both bounds are asked again, but after an upper bound below the value only the
    // upper one is.
    EXPECT_TRUE(in_order(
        out, {count_prompt + count_error + count_prompt + count_error + count_prompt + PARAMETER_TABLE +
                  step_line(1, 1) + ID_PROMPT + id_error + step_line(1, 1) + ID_PROMPT + id_error + step_line(1, 1) +
                  ID_PROMPT,
              "current value:    5.000\n" + lower +
                  "ERROR: lower constraint must not be greater than initial parameter value!\n" + lower + upper +
                  "ERROR: lower and upper constraint must not be the same!\n" + lower + upper +
                  "ERROR: upper constraint must not be smaller than initial parameter value!\n" + upper + "\n" +
                  "\n You selected following parameters for optimization:\n"
                  "parameter      number     c.value   l.constr.   u.constr.\n" +
                  summary_line("RAINCOR", 9, {"       5.000", "       4.000", "       6.000"}) + CONFIRM}));
    // Nothing is written after the y, so the confirmation prompt is the very end of the output.
    EXPECT_EQ(out.substr(out.size() - CONFIRM.size()), CONFIRM);
    EXPECT_EQ(P_NUM, 1);
    EXPECT_EQ(P_ID(1), 59);
    EXPECT_EQ(P_NAME(1), "RAINCOR");
    EXPECT_EQ(P_DIMS(1), 2);
    EXPECT_EQ(pass.P_VAL(1), 5.0f);
    EXPECT_EQ(pass.P_LCSTR(1), 4.0f);
    EXPECT_EQ(pass.P_UCSTR(1), 6.0f);
}

TEST(ParameterChoice, CancelAtTheSecondOfThreeParameters) {
    set_up("SCE", 20, 1);
    CalibrationPass pass;
    std::string out;
    // Trace: three parameters, the first is ID 3 over all zones with bounds 0 and 10, and ID 0 at
    // the second step cancels with a false result. SCE asks no step, so no step answer is needed.
    EXPECT_FALSE(specify(pass, "3\n3\n-1\n0\n10\n0\n", out));
    const std::string tail = step_line(2, 3) + ID_PROMPT + "\nSpecification of parameters for optimization cancelled!\n\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(ParameterChoice, ZeroMeanStartsThePassAgainUnderRelativeAndMixedOnly) {
    // Only modifications 2 and 3 refuse a zero mean; 1 and 4 take FK at 0.0 without any error
    // text.
    for (int modification : {1, 2, 3, 4}) {
        SCOPED_TRACE(modification);
        set_up("DDS", 58, modification);
        FK_B.fill(0.0f);
        CalibrationPass pass;
        std::string out;
        // FK is ID 14, its bounds are 0 and 0.5, and y confirms; under a refusal the answers after
        // the current value are never read.
        const bool accepted = specify(pass, "1\n14\n-1\n0\n0.5\ny\n", out);
        const std::string error =
            "current value:    0.000\n\n"
            " ERROR: the mean of the parameter FK          \n"
            "        is equal to zero. This must not be the case\n"
            "        when the relative or mixed parameter\n"
            "        modification method is chosen!\n\n";
        if (modification == 2 || modification == 3) {
            EXPECT_FALSE(accepted);
            ASSERT_GE(out.size(), error.size());
            // The refusal is the last thing written, so it must end the output, and the false
            // result starts the pass again.
            EXPECT_EQ(out.substr(out.size() - error.size()), error);
        } else {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(out.find("ERROR"), std::string::npos);
        }
    }
}

TEST(ParameterChoice, RosenbrockStepSignRuleAndSummaryWithStepColumn) {
    set_up("Rosenbrock", 20, 1);
    CalibrationPass pass;
    std::string out;
    const std::string answers =
        "4\n"
        "3\n-1\n0\n10\n3\n"               // CTMAX 5.0: step 3 stays 3
        "18\n-1\n0\n10\n0\n8\n-3\n"       // KBF 5.0: 0 refused, 8 leaves the bounds both ways, -3 stays
        "2\n-1\n0\n10\n7\n"               // BETA 9.0: 7 becomes -7 without a message
        "16\n-1\n1000\n10000\n0.0001\n"  // H1 5000: a step too small to move it is taken
        "Y\n";
    // The capital Y is not taken as acceptance, so the result is false and the output ends with
    // the prompt and a newline.
    EXPECT_FALSE(specify(pass, answers, out));
    const std::string step = "specify initial stepsize: ";
    EXPECT_TRUE(in_order(
        out, {"current value:    5.000\n", step + "\n", "current value:    5.000\n",
              step + "ERROR: initial stepsize must not be equal to 0\n" + step +
                  "ERROR: initial stepsize must stay within constraints\n" + step + "\n",
              "current value:    9.000\n", "specify upper constraint (def=   10.0): " + step + "\n",
              "current value: 5000.000\n", step + "\n",
              "\n You selected following parameters for optimization:\n"
              "parameter      number     c.value   l.constr.   u.constr.    step\n" +
                  summary_line("CTMAX", 9, {"       5.000", "       0.000", "      10.000", "       3.000"}) +
                  summary_line("KBF", 9, {"       5.000", "       0.000", "      10.000", "      -3.000"}) +
                  summary_line("BETA", 9, {"       9.000", "       0.000", "      10.000", "      -7.000"}) +
                  summary_line("H1", 9, {"    5000.000", "    1000.000", "   10000.000", "       0.000"}) + CONFIRM +
                  "\n"}));
    EXPECT_EQ(out.substr(out.size() - (CONFIRM.size() + 1)), CONFIRM + "\n");
    EXPECT_EQ(pass.P_STEP(1), 3.0f);
    EXPECT_EQ(pass.P_STEP(2), -3.0f);
    EXPECT_EQ(pass.P_STEP(3), -7.0f);
    // The summary prints the H1 step as 0.000 at three decimals, but the stored value keeps
    // 0.0001.
    EXPECT_EQ(pass.P_STEP(4), 0.0001f);
    EXPECT_EQ(out.find("ERROR: initial stepsize is too small"), std::string::npos);
}

TEST(ParameterChoice, DiscreteStepsOfTheGridMethods) {
    for (const char* method : {"DStep", "moDStep"}) {
        SCOPED_TRACE(method);
        set_up(method, 10, 1);
        CalibrationPass pass;
        std::string out;
        // Every count of 2 or more is taken, also one beyond what a 32-bit integer holds (the grid
        // walk caps it). A step count too wide for its summary column shows as asterisks.
        const std::string answers = "2\n3\n-1\n0\n10\n1.9\n2147483648\n18\n-1\n0\n10\n2000000.5\nn\n";
        EXPECT_FALSE(specify(pass, answers, out));
        const std::string prompt = "number of discrete steps: ";
        EXPECT_TRUE(in_order(out, {prompt + "ERROR: number of steps must be greater than 1!\n" + prompt + "\n",
                                   prompt + "\n",
                                   "parameter      number     c.value   l.constr.   u.constr.    step\n" +
                                       summary_line("CTMAX", 9, {"       5.000", "       0.000", "      10.000", "************"}) +
                                       summary_line("KBF", 9, {"       5.000", "       0.000", "      10.000", " 2000000.500"})}));
        EXPECT_EQ(out.find("initial stepsize"), std::string::npos);
        EXPECT_EQ(out.find("less than"), std::string::npos);
        // 2^31 is exactly representable as a float, and 2000000.5 is too, since floats near two
        // million are spaced 0.125 apart, so exact equality holds.
        EXPECT_EQ(pass.P_STEP(1), 2147483648.0f);
        EXPECT_EQ(pass.P_STEP(2), 2000000.5f);
    }
}

TEST(ParameterChoice, NoStepQuestionForTheOtherMethods) {
    for (const char* method : {"Monte Carlo", "DDS", "SCE", "PSO", "moMC", "moDDS", "moPSO"}) {
        SCOPED_TRACE(method);
        set_up(method, 20, 1);
        CalibrationPass pass;
        std::string out;
        // The same answers as the cancel test but with one parameter; with no step question, y
        // comes straight after the bounds.
        EXPECT_TRUE(specify(pass, "1\n3\n-1\n0\n10\ny\n", out));
        EXPECT_EQ(out.find("stepsize"), std::string::npos);
        EXPECT_EQ(out.find("discrete"), std::string::npos);
        // The header ending at "u.constr." with CTMAX on the next line proves the summary has no
        // step column.
        EXPECT_NE(out.find("u.constr.\nCTMAX"), std::string::npos);
    }
}

// The bounds of a parameter are taken as typed, also outside the values the parameter file takes
// for its column (the default 0 of TAB1, a negative interception storage): a candidate that puts an
// element there is not run. Refused, naming the parameter and the value, and both bounds asked
// again: a bound that is no 32-bit value, and bounds further apart than the largest 32-bit real.
TEST(ParameterChoice, BoundsAsTypedWithinThe32BitRange) {
    // Each refusal asks both bounds again, so every refusal message is followed directly by a new
    // lower-bound prompt.
    const std::string again = "\nspecify lower constraint (def=";
    struct Case {
        const char* name;
        int id;
        std::string bound_answers;
        std::vector<std::string> refusals;  // each followed by the lower bound's prompt
        float lower, upper;
    };
    // This is 3.4028235e38; the last accepted upper bound of the BETA span case rounds to it.
    const float largest = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"time constant: the shown default 0", 34, "0\n10\n", {}, 0.0f, 10.0f},
        {"lag below 0, a bound beyond 32 bits refused", 37, "-20\n1e39\n-20\n20\n",
         {"ERROR: upper constraint 1e39 of TAB4 must be a finite number within the range of a 32-bit real!"}, -20.0f,
         20.0f},
        {"share above 1", 14, "0\n1.5\n", {}, 0.0f, 1.5f},
        {"monthly interception capacity below 0", 55, "-1\n5\n", {}, -1.0f, 5.0f},
        {"new-snow density of a subbasin below 0", 20, "-0.1\n0.5\n", {}, -0.1f, 0.5f},
        {"no range: the 32-bit range and the span", 2, "-1e39\n-3.4028234e38\n3.4028234e38\n0\n3.4028234e38\n",
         {"ERROR: lower constraint -1e39 of BETA must be a finite number within the range of a 32-bit real!",
          "ERROR: the constraints -3.4028235e+38 and 3.4028235e+38 of BETA must not lie further apart than the range "
          "of a 32-bit real!"},
         0.0f, largest},
        {"no range: a span just within the 32-bit range", 2, "-1e38\n2.4e38\n", {}, -1e38f, 2.4e38f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up("DDS", 20, 1);
        // These current values lie inside each case's typed bounds (TAB4 5 in -20..20, FK 0.5 in
        // 0..1.5, INTMAX 2 in -1..5, NSRHOMAX 0.2 in -0.1..0.5), so only the listed refusals can
        // occur.
        TAB1_B.fill(5.0f);
        TAB4_B.fill(5.0f);
        FK_B.fill(0.5f);
        INTMAX_C.fill(2.0f);
        NSRHOMAX_B.fill(0.2f);
        CalibrationPass pass;
        std::string out;
        // One parameter, its ID, -1 for all zones, the case's bound answers, then y; every case
        // must end accepted.
        EXPECT_TRUE(specify(pass, "1\n" + std::to_string(c.id) + "\n-1\n" + c.bound_answers + "y\n", out));
        std::vector<std::string> parts;
        for (const std::string& r : c.refusals) parts.push_back(r + again);
        parts.push_back("You selected following parameters for optimization:");
        EXPECT_TRUE(in_order(out, parts));
        std::size_t errors = 0;
        // Counting every "ERROR" ensures that no refusal appears beyond those listed for the case.
        for (std::size_t at = out.find("ERROR"); at != std::string::npos; at = out.find("ERROR", at + 1)) ++errors;
        EXPECT_EQ(errors, c.refusals.size()) << out;
        EXPECT_EQ(pass.P_LCSTR(1), c.lower);
        EXPECT_EQ(pass.P_UCSTR(1), c.upper);
    }
}
