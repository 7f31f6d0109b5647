// The objective step of a calibration pass on the console: transcripts with the refusals of
// counts, statistics, subbasins and weights, the scaled weights of the weighted methods, the peak
// settings, the restarts and the objectives numbered beyond the default table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/calibration_pass.hpp"
#include "calibration/pass_dialogue.hpp"
#include "control/model_data.hpp"
#include "statistics/evaluation_fixture.hpp"

using namespace talven;
using talven::test::ALL_MONTHS;
using talven::test::statistics_table;
using talven::test::step_line;
using talven::test::transcript;

namespace {

const std::string BANNER = "\n\n\n\n ##### Specification of objective function #####\n";
const std::string COUNT = "\ntotal number of objective functions to be optimized: ";
const std::string STAT = "          statistic [#]: ";
const std::string SUBBASIN = "    subbasin [0=cancel]: ";
const std::string OPTIONS = "options [0=def, 1=menu]: ";
const std::string WEIGHT = "                 weight: ";
const std::string SUMMARY_HEAD =
    "\n Following objective functions were specified:\n"
    "  stat    sb  start   end   log   lag    lower    upper weight months...\n";
const std::string CONFIRM = "\nIs this correct? [y/n]: ";

// Three subbasins of 48 steps, two spin-up steps, subbasin 2 not simulated.
void set_up(const char* method) {
    test::set_up_basin(3, 48);
    SPINUP = 2;
    BASIN_SIM(2) = 0;
    OPTMETHOD = method;
}

std::string objectives(const std::string& answers) { return transcript(answers, [] { specify_objectives(); }); }

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(ObjectiveChoice, WeightedMethodTranscriptWithRefusalsAndScaledWeights) {
    set_up("DDS");
    const std::string answers =
        "0\n353\n2\n"            // counts 0 and 353 are asked again without a message
        "22\n0\n1\n4\n2\n3\n0\n3\n"  // statistic 22 and 0, subbasin 4 and the idle 2 refused
        "2\n3\n0\n1\n"
        "y\n";
    const std::string stat_error =
        "\n ERROR: the statistic must be a number from 1 to 21! Specify statistic again!\n\n";
    const std::string expected =
        BANNER + statistics_table() + COUNT + COUNT + COUNT +
        "\n" + step_line(1, 2) + STAT + stat_error + STAT + stat_error + STAT +
        SUBBASIN + "\n ERROR: the subbasin must be a number from 1 to 3! Specify subbasin again!\n\n" +
        SUBBASIN + "\n ERROR: subbasin 2 is not simulated in this run! Specify subbasin again!\n\n" +
        SUBBASIN + OPTIONS + WEIGHT +
        "\n" + step_line(2, 2) + STAT + SUBBASIN + OPTIONS + WEIGHT + SUMMARY_HEAD +
        "  NSE      3      3    48     0     1     0.00 99999.00 0.7500" + ALL_MONTHS + "\n" +
        "  KGE      3      3    48     0     1     0.00 99999.00 0.2500" + ALL_MONTHS + "\n" + CONFIRM;
    EXPECT_EQ(objectives(answers), expected);
    EXPECT_EQ(OF_NUM, 2);
    EXPECT_EQ(OF_ISPEC(1, 1), 1);
    EXPECT_EQ(OF_ISPEC(2, 1), 2);
    EXPECT_EQ(OF_ISPEC(1, 2), 3);
    EXPECT_EQ(OF_ISPEC(2, 2), 3);
    EXPECT_EQ(OF_RSPEC(1, 3), 0.75f);
    EXPECT_EQ(OF_RSPEC(2, 3), 0.25f);
}

// Weights are taken as typed, negative ones too, and divided by their sum. Where that gives no
// scaled weights (a sum of 0, a sum beyond the largest real, a share beyond it) every weight is
// asked again.
TEST(ObjectiveChoice, WeightsTakenAsTypedAndAskedAgainWhenTheyCannotBeScaled) {
    const std::string again =
        "\n ERROR: the weights cannot be scaled to sum 1 (their sum is 0, too small or too large)! "
        "Specify the weights again!\n\n";
    struct Case {
        const char* what;
        std::vector<const char*> typed;
        std::vector<const char*> retyped;  // empty: taken at once
        std::vector<float> scaled;
        std::vector<const char*> shown;  // the weight column of the summary
    };
    const Case cases[] = {
        {"a negative weight", {"-1", "3"}, {}, {-0.5f, 1.5f}, {"-0.5000", " 1.5000"}},
        {"negative weights only", {"-1", "-3"}, {}, {0.25f, 0.75f}, {" 0.2500", " 0.7500"}},
        {"a weight of 0 beside others", {"0", "2", "2"}, {}, {0.0f, 0.5f, 0.5f}, {" 0.0000", " 0.5000", " 0.5000"}},
        {"all 0", {"0", "0"}, {"1", "3"}, {0.25f, 0.75f}, {" 0.2500", " 0.7500"}},
        {"opposite weights summing to 0", {"2", "-2"}, {"3", "1"}, {0.75f, 0.25f}, {" 0.7500", " 0.2500"}},
        {"a sum beyond the largest real", {"3e38", "3e38"}, {"1", "1"}, {0.5f, 0.5f}, {" 0.5000", " 0.5000"}},
        // 10 - 10 + 2e-38 is 2e-38, and 10 / 2e-38 lies beyond the largest real.
        {"shares beyond the largest real", {"10", "-10", "2e-38"}, {"1", "1", "2"}, {0.25f, 0.25f, 0.5f},
         {" 0.2500", " 0.2500", " 0.5000"}},
        // A sum below the smallest normal real counts as 0 (or its shares are beyond the largest
        // real): asked again either way.
        {"a sum below the smallest normal real", {"10", "-10", "1e-38"}, {"2", "1", "1"}, {0.5f, 0.25f, 0.25f},
         {" 0.5000", " 0.2500", " 0.2500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_up("PSO");
        const int n = static_cast<int>(c.typed.size());
        std::string answers = std::to_string(n) + "\n";
        for (const char* w : c.typed) answers += std::string("1\n1\n0\n") + w + "\n";
        for (const char* w : c.retyped) answers += std::string(w) + "\n";
        answers += "y\n";
        const std::string out = objectives(answers);
        std::string asked_again = again;
        for (int k = 1; k <= n; ++k) asked_again += step_line(k, n) + WEIGHT;
        EXPECT_EQ(count_of(out, "cannot be scaled"), c.retyped.empty() ? 0 : 1) << out;
        if (!c.retyped.empty()) {
            EXPECT_NE(out.find(asked_again + SUMMARY_HEAD), std::string::npos) << out;
        }
        for (int k = 1; k <= n; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            EXPECT_EQ(OF_RSPEC(k, 3), c.scaled[i]) << k;
            EXPECT_NE(out.find("  NSE      1      3    48     0     1     0.00 99999.00" + std::string(c.shown[i]) +
                               ALL_MONTHS + "\n"),
                      std::string::npos)
                << k << "\n" << out;
        }
    }
}

TEST(ObjectiveChoice, NoWeightQuestionForOneObjectiveOrTheMultiObjectiveMethods) {
    struct Case {
        const char* method;
        std::string answers;
        int objectives;
    };
    for (const Case& c : {Case{"Rosenbrock", "1\n1\n1\n0\ny\n", 1}, Case{"moDDS", "2\n1\n3\n0\n2\n3\n0\ny\n", 2},
                          Case{"moMC", "1\n9\n1\n0\ny\n", 1}}) {
        SCOPED_TRACE(c.method);
        set_up(c.method);
        const std::string out = objectives(c.answers);
        EXPECT_EQ(out.find(WEIGHT), std::string::npos);
        EXPECT_EQ(OF_NUM, c.objectives);
        for (int k = 1; k <= c.objectives; ++k) EXPECT_EQ(OF_RSPEC(k, 3), 1.0f);
        EXPECT_NE(out.find(" 0.00 99999.00 1.0000" + ALL_MONTHS + "\n"), std::string::npos) << out;
    }
}

TEST(ObjectiveChoice, PeakStatisticAsksItsSettingsBeforeTheSubbasin) {
    set_up("moDDS");
    PEAK_COUNT = 15;
    PEAK_RADIUS = 48;
    const std::string answers = "2\n5\n1\n0\n18\n7\n24\n1\n0\ny\n";
    const std::string out = objectives(answers);
    const std::string expected_part = step_line(2, 2) + STAT + " number of maxima:  event window radius in timesteps: " +
                                      SUBBASIN + OPTIONS + SUMMARY_HEAD +
                                      "  BETA     1      3    48     0     1     0.00 99999.00 1.0000" + ALL_MONTHS +
                                      "\n  PDIFF    1      3    48     0     1     0.00 99999.00 1.0000" + ALL_MONTHS +
                                      "\n";
    EXPECT_NE(out.find(expected_part), std::string::npos) << out;
    EXPECT_EQ(PEAK_COUNT, 7);
    EXPECT_EQ(PEAK_RADIUS, 24);
}

TEST(ObjectiveChoice, SubbasinZeroAndAnyAnswerButYStartTheStepAgainFromTheDefaults) {
    set_up("DDS");
    const std::string answers =
        "4\n1\n1\n0\n1\n2\n1\n0\n1\n3\n0\n"  // subbasin 0 at the third of four objectives
        "1\n5\n3\n1\n2\n5\n0\n"                // options menu of the only objective: start step 5
        "Y\n"                                     // capital Y: the step starts again
        "1\n7\n1\n0\ny\n";
    const std::string out = objectives(answers);
    EXPECT_EQ(count_of(out, "Table of available statistics:"), 3);
    EXPECT_EQ(count_of(out, "##### Specification of objective function #####"), 1);
    EXPECT_EQ(count_of(out, "total number of objective functions"), 3);
    // The last start again began from the default table: the start step of the options menu is gone.
    EXPECT_EQ(OF_NUM, 1);
    EXPECT_EQ(OF_ISPEC(1, 1), 7);
    EXPECT_EQ(OF_ISPEC(1, 2), 1);
    EXPECT_EQ(OF_ISPEC(1, 3), 3);
    EXPECT_EQ(OF_RSPEC(1, 3), 1.0f);
    // Between the two: the options menu set start step 5 for the objective then specified.
    EXPECT_NE(out.find("  BETA     3      5    48     0     1     0.00 99999.00 1.0000" + ALL_MONTHS),
              std::string::npos)
        << out;
}

TEST(ObjectiveChoice, ObjectivesBeyondTheDefaultTableTakeTheDefaultSettings) {
    set_up("moPSO");
    // Old contents of the rows beyond the 63 default rows must not be evaluated.
    for (int k = 64; k <= MAXOF; ++k) {
        for (int c = 3; c <= 6; ++c) OF_ISPEC(k, c) = 0;
        for (int c = 1; c <= 3; ++c) OF_RSPEC(k, c) = 0.0f;
        for (int m = 1; m <= 12; ++m) OF_MON(k, m) = 0;
    }
    std::string answers = "352\n";  // statistics 1..17 in turn (18 would ask two more answers)
    for (int k = 1; k <= 352; ++k) answers += std::to_string((k - 1) % 17 + 1) + "\n" + (k % 2 ? "1" : "3") + "\n0\n";
    answers += "y\n";
    objectives(answers);
    EXPECT_EQ(OF_NUM, 352);
    for (int k : {64, 300, 352}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(OF_ISPEC(k, 1), (k - 1) % 17 + 1);
        EXPECT_EQ(OF_ISPEC(k, 2), k % 2 ? 1 : 3);
        EXPECT_EQ(OF_ISPEC(k, 3), 3);
        EXPECT_EQ(OF_ISPEC(k, 4), 48);
        EXPECT_EQ(OF_ISPEC(k, 5), 0);
        EXPECT_EQ(OF_ISPEC(k, 6), 1);
        EXPECT_EQ(OF_RSPEC(k, 1), 0.0f);
        EXPECT_EQ(OF_RSPEC(k, 2), 99999.0f);
        EXPECT_EQ(OF_RSPEC(k, 3), 1.0f);
        for (int m = 1; m <= 12; ++m) EXPECT_EQ(OF_MON(k, m), 1);
    }
}
