// The multi-objective swarm on test functions, through the evaluation stand-in: rows, the front
// of personal bests, its listing and the choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pso_swarm.hpp"
#include "methods/swarm_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// Two objectives in conflict: x and 1 - x of the first parameter; every point is on the front.
void trade_off(const ParameterVector& P_VAL) {
    OF_VAL(1) = P_VAL(1);
    OF_VAL(2) = 1.0f - P_VAL(1);
}

class MopsoTest : public SwarmTest {
protected:
    void SetUp() override {
        SwarmTest::SetUp();
        home_ = std::filesystem::current_path();
        folder_ = talven::testing::scratch_folder("mopso");
        std::filesystem::create_directories(folder_ / "output");
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(folder_);
        SwarmTest::TearDown();
    }
    // Runs the method with the given answers at the choice; returns the console text.
    std::string run(float inertia, int maxiter, const std::string& answers) {
        P_NAME(1) = "FK";
        for (int i = 2; i <= P_NUM; ++i) P_NAME(i) = "BETA";
        console_use_input_text(answers);
        console_capture_begin();
        optimize_mopso(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, inertia, maxiter);
        const std::string out = console_capture_end();
        console_use_standard_input();
        return out;
    }
    std::string pareto_file() const { return talven::testing::read_file(folder_ / "output" / "Pareto.txt"); }
    // Columns of a moPSO row: step, particle, statistics, parameters.
    std::size_t columns() const { return static_cast<std::size_t>(2 + OF_NUM + P_NUM); }

    std::filesystem::path home_, folder_;
};

// The labels of the listed front, read from the lines after the header.
std::vector<int> listed_labels(const std::string& listing) {
    std::vector<int> labels;
    const auto header = listing.find("    #");
    std::istringstream in(listing.substr(listing.find('\n', header) + 1));
    std::string line;
    while (std::getline(in, line) && !line.empty()) labels.push_back(std::stoi(line.substr(0, 5)));
    return labels;
}

}  // namespace

TEST_F(MopsoTest, IdenticalPersonalBestsKeepOneMemberAndAnyParticleMayBeChosen) {
    // Every evaluation gives the initial run's value: all personal bests are equal, so the front
    // is the start set alone.
    setup("moPSO", 2, 0.0f, 10.0f, 3.0f, 1, 4);
    initial_run({5.0f});
    SwarmRecord::function = &constant_five;
    const std::string out = run(0.9f, 9, "0\n5\n2\n");
    ASSERT_EQ(evaluation_count(), 9);
    const std::string header = "    #     MSE      FK             BETA        ";
    const std::string listing = " parameter sets of the Pareto front:\n" + header + "\n" +
                                "    1     5.0000     3.0000     3.0000\n";
    EXPECT_EQ(pareto_file(), listing);
    EXPECT_NE(out.find("\n\n" + listing), std::string::npos) << out;
    // 0 and 5 are outside 1..M; 2 is a particle of the swarm, not listed but evaluated: taken.
    const std::string prompt = "\nselect \"best\" parameter set of Pareto front [#]: ";
    const std::string expected_dialogue = prompt + " Error: IB must be between 1 and           4\n" + prompt +
                                          " Error: IB must be between 1 and           4\n" + prompt + "\n";
    EXPECT_TRUE(out.ends_with(expected_dialogue)) << out;
    // Particle 2 never improved on its first evaluation (the first of all, at its start position):
    // that is its personal best.
    EXPECT_EQ(P_OPT(1), SwarmRecord::candidates[0][0]);
    EXPECT_EQ(P_OPT(2), SwarmRecord::candidates[0][1]);
    EXPECT_NE(P_OPT(1), 3.0f);
    EXPECT_EQ(OF_OPT(1), 5.0f);
    EXPECT_EQ(OPT_ITER, 9);
}

TEST_F(MopsoTest, MaximumBelowTheParticleCountListsOnlyEvaluatedParticles) {
    // Five particles, two evaluations: particles 2 and 3 are evaluated, 4 and 5 never are and
    // would otherwise dominate everything with their empty values. They have no personal best to
    // choose: refused, and the prompt again.
    setup("moPSO", 1, 0.0f, 1.0f, 0.25f, 2, 5);
    initial_run({0.25f, 0.75f});
    SwarmRecord::function = &trade_off;
    const std::string out = run(0.9f, 2, "4\n5\n3\n");
    ASSERT_EQ(evaluation_count(), 2);
    EXPECT_EQ(listed_labels(pareto_file()), (std::vector<int>{1, 2, 3}));
    const std::string prompt = "\nselect \"best\" parameter set of Pareto front [#]: ";
    const std::string never = " Error: this particle was never evaluated and has no personal best\n";
    EXPECT_TRUE(out.ends_with(prompt + never + prompt + never + prompt + "\n")) << out;
    // Particle 3 was the second evaluation, at its starting position.
    const float x3 = SwarmRecord::candidates[1][0];
    EXPECT_EQ(P_OPT(1), x3);
    EXPECT_EQ(OF_OPT(1), x3);
    EXPECT_EQ(OF_OPT(2), 1.0f - x3);
    // Rows: particle column, no combined columns.
    const auto rows = console_rows(out, columns());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], 2.0);
    EXPECT_EQ(rows[1][1], 3.0);
}

TEST_F(MopsoTest, NoEvaluationListsTheStartSetWithTheInitialRun) {
    setup("moPSO", 2, 0.0f, 10.0f, 3.0f, 2, 6);
    initial_run({0.5f, 2.0f});
    OF_OPT(1) = 0.75f;  // statistic values differ from the transformed ones
    OF_OPT(2) = -2.0f;
    SwarmRecord::function = &trade_off;
    const std::string out = run(0.9f, 0, "2\n1\n");
    EXPECT_EQ(evaluation_count(), 0);
    EXPECT_EQ(OPT_ITER, 0);
    EXPECT_NE(out.find("...end of optimization\n\nmoPSO optimization has reached maximum number of iterations.\n"
                       "\n parameter sets of the Pareto front:\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(listed_labels(pareto_file()), (std::vector<int>{1}));
    EXPECT_NE(pareto_file().find("    1     0.7500    -2.0000     3.0000     3.0000\n"), std::string::npos);
    EXPECT_EQ(OF_OPT(1), 0.75f);
    EXPECT_EQ(P_OPT(1), 3.0f);
}

TEST_F(MopsoTest, OneParticleIsItsOwnLeader) {
    setup("moPSO", 1, 0.0f, 1.0f, 0.5f, 2, 1);
    initial_run({0.5f, 0.5f});
    SwarmRecord::function = &trade_off;
    const std::string out = run(0.9f, 5, "1\n");
    ASSERT_EQ(evaluation_count(), 5);
    const auto rows = console_rows(out, columns());
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& r : rows) EXPECT_EQ(r[1], 1.0);
    EXPECT_EQ(listed_labels(pareto_file()), (std::vector<int>{1}));
}

TEST_F(MopsoTest, ADominatedParticleMovesTowardItsLeader) {
    // One objective: the front is the best personal best. After the first sweep particle 2 (the
    // better) leads particle 1 (the start set), whose move is then the pull toward particle 2
    // plus its inertia: ((P1 - X1) r1 + (P2 - X1) r2) 0.5 + V1 w, with P1 = X1.
    setup("moPSO", 1, 0.0f, 1.0f, 0.5f, 1, 2);
    initial_run({0.0f});
    SwarmRecord::function = &ever_better;
    const StartDraws d = replay_start(OPT_SEED, 2, 1, 2);
    run(0.9f, 2, "1\n");
    ASSERT_EQ(evaluation_count(), 2);
    const float x2 = 0.0f + (1.0f - 0.0f) * d.position_u[1][0];
    EXPECT_EQ(SwarmRecord::candidates[0][0], x2);
    const float v1 = initial_velocity(d.velocity_u[0][0], 0.0f, 1.0f);
    const float r1 = d.later[0], r2 = d.later[1];
    const float v = ((0.5f - 0.5f) * r1 + (x2 - 0.5f) * r2) * 0.5f + v1 * inertia_weight(0.9f, 1, 2);
    float x = 0.5f + v;
    if (x < 0.0f) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
    EXPECT_EQ(SwarmRecord::candidates[1][0], x);
    // The second evaluation is the best of all, so particle 1 alone is listed.
    EXPECT_EQ(listed_labels(pareto_file()), (std::vector<int>{1}));
}
