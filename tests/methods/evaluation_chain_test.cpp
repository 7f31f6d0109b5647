// The shared evaluation of the single-objective methods through the test seam: the row shows the
// best value before the candidate, only a strictly smaller combined value becomes the best, and
// an undefined value never does.
#include <cmath>
#include <limits>

#include "calibration/monitor_file.hpp"
#include "methods/seam_fixture.hpp"

using namespace talven;
using talven::test::lines_of;
using talven::test::seam_function;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class EvaluationChain : public talven::test::SeamFixture {
protected:
    void SetUp() override {
        SeamFixture::SetUp();
        P_NUM = 2;
        P_LCSTR = vector_of({0.0f, 0.0f});
        P_UCSTR = vector_of({1.0f, 1.0f});
        P_OPT = vector_of({0.5f, 0.5f});
        OFC_OPT = 5.0f;
        OF_OPT(1) = 5.0f;
    }
    // Evaluates P_VAL with the seam returning `value` for every objective; the captured row.
    std::string evaluate(float value, const std::vector<float>& candidate, bool* accepted) {
        seam_function() = [value](const ParameterVector&) {
            for (int k = 1; k <= OF_NUM; ++k) OF_VAL(k) = value;
        };
        const ParameterVector P_VAL = vector_of(candidate);
        console_capture_begin();
        *accepted = evaluate_weighted_candidate(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART);
        return console_capture_end();
    }
    ParameterVector P_LCSTR = make_parameter_vector(), P_UCSTR = make_parameter_vector();
    ParameterVector P_OPT = make_parameter_vector(), P_MSTART = make_parameter_vector();
};

}  // namespace

TEST_F(EvaluationChain, EqualValueIsPrintedButKeepsTheEarlierBest) {
    OPT_ITER = 1;
    bool accepted = true;
    const std::string row = evaluate(5.0f, {0.1f, 0.2f}, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(row, "    1     5.0000     5.0000     5.0000     0.1000     0.2000\n");
    EXPECT_EQ(OFC_OPT, 5.0f);
    EXPECT_EQ(P_OPT(1), 0.5f);
    EXPECT_EQ(P_OPT(2), 0.5f);
}

TEST_F(EvaluationChain, UndefinedValueIsPrintedAndNeverBest) {
    OPT_ITER = 2;
    bool accepted = true;
    const std::string row = evaluate(NaN, {0.1f, 0.2f}, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(row, "    2     5.0000        NaN        NaN     0.1000     0.2000\n");
    EXPECT_EQ(OFC_OPT, 5.0f);
    EXPECT_EQ(OF_OPT(1), 5.0f);
    EXPECT_EQ(P_OPT(1), 0.5f);
}

TEST_F(EvaluationChain, EveryStatisticUndefinedScoresUndefinedNotZero) {
    // With two objectives both NaN the combination must not fall back to 0, which would beat
    // the best value 5.
    use_objectives(2);
    OF_OPT(2) = 5.0f;
    bool accepted = true;
    evaluate(NaN, {0.3f, 0.4f}, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(std::isnan(OFC_NEW));
    EXPECT_EQ(OFC_OPT, 5.0f);
}

TEST_F(EvaluationChain, ImprovementShowsInTheNextRow) {
    bool accepted = false;
    OPT_ITER = 3;
    const std::string first = evaluate(2.5f, {0.1f, 0.9f}, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(first, "    3     5.0000     2.5000     2.5000     0.1000     0.9000\n");
    EXPECT_EQ(OFC_OPT, 2.5f);
    EXPECT_EQ(OF_OPT(1), 2.5f);
    EXPECT_EQ(P_OPT(1), 0.1f);
    EXPECT_EQ(P_OPT(2), 0.9f);
    OPT_ITER = 4;
    const std::string second = evaluate(3.0f, {0.7f, 0.7f}, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(second, "    4     2.5000     3.0000     3.0000     0.7000     0.7000\n");
    EXPECT_EQ(P_OPT(1), 0.1f);
}

TEST_F(EvaluationChain, RowHasThreePlusObjectivesPlusParametersNumbers) {
    use_objectives(3);
    P_NUM = 4;
    bool accepted = false;
    const std::string row = evaluate(1.0f, {0.1f, 0.2f, 0.3f, 0.4f}, &accepted);
    const auto fields = lines_of(row);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].size(), 5u + 11u * (2 + 3 + 4));
}

TEST_F(EvaluationChain, ParticleMethodRowCarriesTheParticleBeforeTheCombinedValues) {
    // PSO: step, particle, OF_opt, OF_new, statistics, parameters; one number more than a row of
    // the combined family.
    OPTMETHOD = "PSO";
    OPT_ITER = 12;
    const ParameterVector P_VAL = vector_of({0.25f, 0.75f});
    seam_function() = [](const ParameterVector&) { OF_VAL(1) = 1.5f; };
    console_capture_begin();
    const bool accepted = evaluate_weighted_candidate(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, 7);
    EXPECT_EQ(console_capture_end(), "   12     7     5.0000     1.5000     1.5000     0.2500     0.7500\n");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(OFC_OPT, 1.5f);
}

TEST_F(EvaluationChain, EndLinesGoToTheConsole) {
    console_capture_begin();
    write_end_of_optimization();
    EXPECT_EQ(console_capture_end(), "...end of optimization\n\n");
}
