// The single-objective swarm on test functions, through the evaluation stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "methods/optimization_methods.hpp"
#include "methods/pso_swarm.hpp"
#include "methods/swarm_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

class PsoTest : public SwarmTest {
protected:
    // Runs the method; returns the console text.
    std::string run(float inertia, int maxiter) {
        console_capture_begin();
        optimize_pso(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, inertia, maxiter);
        return console_capture_end();
    }
    // Columns of a PSO row: step, particle, OF_opt, OF_new, statistics, parameters.
    std::size_t columns() const { return static_cast<std::size_t>(4 + OF_NUM + P_NUM); }
};

}  // namespace

TEST_F(PsoTest, EvaluationOrderOfTheFirstAndOfLaterSweeps) {
    struct Case {
        int M;
        int maxiter;
        std::vector<int> particles;
    };
    const Case cases[] = {
        {4, 10, {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}},
        {4, 2, {2, 3}},  // fewer evaluations than one sweep: nothing moves
        {1, 3, {1, 1, 1}},
        {3, 0, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        setup("PSO", 2, -1.0f, 3.0f, 0.5f, 1, c.M);
        initial_run({0.5f});
        SwarmRecord::function = &sphere;
        const std::string out = run(0.9f, c.maxiter);
        const auto rows = console_rows(out, columns());
        ASSERT_EQ(rows.size(), c.particles.size()) << "M " << c.M << " max " << c.maxiter;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r][0], static_cast<double>(r + 1)) << "step column";
            EXPECT_EQ(rows[r][1], c.particles[r]) << "M " << c.M << " row " << r + 1;
        }
        EXPECT_EQ(OPT_ITER, c.maxiter);
        EXPECT_NE(out.find("...end of optimization\n\nPSO optimization has reached maximum number of iterations.\n"),
                  std::string::npos);
    }
}

TEST_F(PsoTest, FirstSweepEvaluatesParticlesWhereTheyStartedAndThenMovesTheStartSet) {
    const int M = 5, N = 3;
    setup("PSO", N, 2.0f, 10.0f, 4.0f, 1, M);
    initial_run({1000.0f});
    SwarmRecord::function = &sphere;
    const StartDraws d = replay_start(OPT_SEED, M, N);
    run(0.9f, M);
    ASSERT_EQ(evaluation_count(), M);
    // Evaluations 1..M-1: particles 2..M at lower + (upper - lower) * u, in the stream's order.
    for (int j = 2; j <= M; ++j)
        for (int i = 1; i <= N; ++i)
            EXPECT_EQ(SwarmRecord::candidates[j - 2][i - 1], 2.0f + (10.0f - 2.0f) * d.position_u[j - 1][i - 1])
                << "particle " << j << " parameter " << i;
    // Evaluation M: particle 1 moves from the start set; it lies inside the bounds and differs
    // from the start (its velocity is at least 1 % of the range).
    for (int i = 1; i <= N; ++i) {
        const float x = SwarmRecord::candidates[M - 1][i - 1];
        EXPECT_GE(x, 2.0f);
        EXPECT_LE(x, 10.0f);
        EXPECT_NE(x, 4.0f);
    }
}

TEST_F(PsoTest, OneParticleMovesFromTheFirstEvaluationWithTheFullInertia) {
    const int N = 2;
    setup("PSO", N, 0.0f, 10.0f, 5.0f, 1, 1);
    initial_run({1.0f});
    SwarmRecord::function = &constant_five;  // never better than the start set
    const StartDraws d = replay_start(OPT_SEED, 1, N);
    const std::string out = run(0.9f, 4);
    ASSERT_EQ(evaluation_count(), 4);
    // Its own personal and global best is the start set, where it stands: only the inertia term
    // of the initial velocity moves it.
    for (int i = 1; i <= N; ++i)
        EXPECT_EQ(SwarmRecord::candidates[0][i - 1],
                  5.0f + initial_velocity(d.velocity_u[0][i - 1], 0.0f, 10.0f) * 0.9f);
    // Nothing beat the start set: best and personal best stay.
    EXPECT_EQ(OFC_OPT, 1.0f);
    EXPECT_EQ(P_OPT(1), 5.0f);
    EXPECT_EQ(P_OPT(2), 5.0f);
    EXPECT_EQ(OPT_ITER, 4);
}

TEST_F(PsoTest, InertiaFallsLinearlyAndIsHeldThroughASweep) {
    // The worked example: setting 0.9, 100 evaluations, 10 particles.
    EXPECT_NEAR(inertia_weight(0.9f, 9, 100), 0.819f, 1e-6f);
    EXPECT_NEAR(inertia_weight(0.9f, 19, 100), 0.729f, 1e-6f);
    EXPECT_NEAR(inertia_weight(0.9f, 100, 100), 0.0f, 1e-6f);

    // Every evaluation better than all before: each particle always stands on its personal best
    // and the last particle of a sweep is the global best, so that particle moves by its velocity
    // times the inertia alone: 0.819 x the initial velocity in the second sweep, 0.729 x that in
    // the third.
    const int M = 10;
    setup("PSO", 1, -100.0f, 100.0f, 0.0f, 1, M);
    initial_run({0.0f});
    SwarmRecord::function = &ever_better;
    const StartDraws d = replay_start(OPT_SEED, M, 1);
    run(0.9f, 100);
    ASSERT_EQ(evaluation_count(), 100);
    const float v0 = initial_velocity(d.velocity_u[M - 1][0], -100.0f, 100.0f);
    const float x9 = SwarmRecord::candidates[8][0];
    const float x19 = SwarmRecord::candidates[18][0];
    const float x29 = SwarmRecord::candidates[28][0];
    ASSERT_EQ(x9, -100.0f + 200.0f * d.position_u[M - 1][0]);
    ASSERT_LT(std::fabs(x29), 100.0f) << "the check needs a position away from the bounds";
    EXPECT_NEAR((x19 - x9) / v0, 0.819f, 1e-4f);
    EXPECT_NEAR((x29 - x19) / (x19 - x9), 0.729f, 1e-4f);
}

TEST_F(PsoTest, PositionHeldOnTheBoundKeepsItsVelocity) {
    // One particle whose start set stays its best, started half its first step away from the
    // bound it heads for: the first move is cut back onto the bound.
    setup("PSO", 1, 0.0f, 1.0f, 0.5f, 1, 1);
    initial_run({1.0f});
    SwarmRecord::function = &constant_five;
    const StartDraws d = replay_start(OPT_SEED, 1, 1, 2);
    const float v0 = initial_velocity(d.velocity_u[0][0], 0.0f, 1.0f);
    const float bound = v0 > 0.0f ? 1.0f : 0.0f;
    const float start = bound - 0.5f * v0;
    P_VAL(1) = start;
    run(0.9f, 10);
    ASSERT_EQ(evaluation_count(), 10);
    EXPECT_EQ(SwarmRecord::candidates[0][0], bound);
    // Second move: the pull back toward the start set is at most half the first step, the kept
    // velocity (0.9 v0) times the inertia 0.81 is more, so the particle stays on the bound. Had
    // the velocity been dropped at the bound, the pull alone would have taken it inside.
    const float r1 = d.later[0], r2 = d.later[1];
    const float pull = ((start - bound) * r1 + (start - bound) * r2) * 0.5f;
    const float v2 = pull + (v0 * 0.9f) * inertia_weight(0.9f, 1, 10);
    ASSERT_GT(v2 * v0, 0.0f) << "still heading out";
    EXPECT_EQ(SwarmRecord::candidates[1][0], bound);
    EXPECT_NE(bound + pull, bound);
}

TEST_F(PsoTest, SphereConverges) {
    setup("PSO", 3, -5.0f, 5.0f, 4.0f, 1, 20);
    P_VAL(2) = -3.0f;
    P_VAL(3) = 2.0f;
    initial_run({29.0f});
    SwarmRecord::function = &sphere;
    run(0.9f, 2000);
    EXPECT_LT(OFC_OPT, 1e-4f);
    // The best value, its statistics and its vector belong together.
    const float at_best = P_OPT(1) * P_OPT(1) + P_OPT(2) * P_OPT(2) + P_OPT(3) * P_OPT(3);
    EXPECT_EQ(OF_OPT(1), OFC_OPT);
    EXPECT_NEAR(at_best, OFC_OPT, 1e-7f);
}

TEST_F(PsoTest, SameSeedRepeatsTheCandidatesOtherSeedDoesNot) {
    setup("PSO", 2, -5.0f, 5.0f, 1.0f, 1, 6);
    initial_run({2.0f});
    SwarmRecord::function = &sphere;
    run(0.9f, 30);
    const auto first = SwarmRecord::candidates;
    SwarmRecord::candidates.clear();
    // A draw between the calls does not matter: every call seeds afresh.
    std::int32_t other = 5;
    random_uniform(other);
    for (int i = 1; i <= 2; ++i) P_VAL(i) = 1.0f;
    OFC_OPT = 2.0f;
    run(0.9f, 30);
    EXPECT_EQ(SwarmRecord::candidates, first);
    SwarmRecord::candidates.clear();
    for (int i = 1; i <= 2; ++i) P_VAL(i) = 1.0f;
    OFC_OPT = 2.0f;
    OPT_SEED = 77.0f;
    run(0.9f, 30);
    EXPECT_NE(SwarmRecord::candidates, first);
}

TEST_F(PsoTest, TooManyParticlesStopBothSwarmMethods) {
    setup("PSO", 1, 0.0f, 1.0f, 0.5f, 1, MAXPARTICLES + 1);
    initial_run({1.0f});
    SwarmRecord::function = &sphere;
    float inertia = 0.9f;
    int maxiter = 5;
    EXPECT_EXIT(
        {
            console_use_input_text("\n");
            optimize_pso(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, inertia, maxiter);
        },
        ::testing::ExitedWithCode(1), "ERROR: Number of particles too large!");
    OPTMETHOD = "moPSO";
    EXPECT_EXIT(
        {
            console_use_input_text("\n");
            optimize_mopso(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, inertia, maxiter);
        },
        ::testing::ExitedWithCode(1), "ERROR: Number of particles too large!");
    EXPECT_EQ(evaluation_count(), 0);
}

TEST_F(PsoTest, UndefinedStartValueDoesNotHoldTheGlobalBest) {
    // The initial run has no defined combined value. After the first sweep particle 2, with a
    // number, is the global best, so the start set's first move is pulled toward it:
    // ((P1 - X1) r1 + (P2 - X1) r2) 0.5 + V1 w with P1 = X1.
    setup("PSO", 1, 0.0f, 1.0f, 0.5f, 1, 2);
    initial_run({std::numeric_limits<float>::quiet_NaN()});
    SwarmRecord::function = &ever_better;
    const StartDraws d = replay_start(OPT_SEED, 2, 1, 2);
    run(0.9f, 2);
    ASSERT_EQ(evaluation_count(), 2);
    const float x2 = d.position_u[1][0];
    const float v1 = initial_velocity(d.velocity_u[0][0], 0.0f, 1.0f);
    const float v = ((0.5f - 0.5f) * d.later[0] + (x2 - 0.5f) * d.later[1]) * 0.5f + v1 * inertia_weight(0.9f, 1, 2);
    float x = 0.5f + v;
    if (x < 0.0f) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
    ASSERT_NE(x, 0.5f + v1 * inertia_weight(0.9f, 1, 2)) << "the pull must show";
    EXPECT_EQ(SwarmRecord::candidates[1][0], x);
}
