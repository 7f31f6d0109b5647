// The front of the multi-objective swarm: filter, objective ranges and leaders, on small swarms
// whose personal-best values are given directly.
#include "methods/swarm_front.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace talven;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A front of the given personal-best vectors (transformed values); particles listed in
// `unevaluated` have no values yet (their tables hold zeros, which would dominate every other).
SwarmFront make_front(const std::vector<std::vector<float>>& pbest, const std::vector<int>& unevaluated = {}) {
    SwarmFront front;
    const int M = static_cast<int>(pbest.size());
    const int K = static_cast<int>(pbest[0].size());
    start_swarm_front(front, M, K);
    for (int j = 1; j <= M; ++j) {
        front.EVALUATED(j) = 1;
        for (int k = 1; k <= K; ++k) front.OF_P_M(j, k) = pbest[j - 1][k - 1];
    }
    for (int j : unevaluated) {
        front.EVALUATED(j) = 0;
        for (int k = 1; k <= K; ++k) front.OF_P_M(j, k) = 0.0f;
    }
    return front;
}

std::vector<int> members(const SwarmFront& front) {
    std::vector<int> on;
    for (int j = 1; j <= front.M; ++j)
        if (front.PARETO(j) == 1) on.push_back(j);
    return on;
}

}  // namespace

TEST(SwarmFront, FilterKeepsTheNonDominatedAndOneOfEqualVectors) {
    struct Case {
        const char* what;
        std::vector<std::vector<float>> pbest;
        std::vector<int> unevaluated;
        std::vector<int> front;
    };
    const Case cases[] = {
        {"trade-off with one dominated", {{1, 3}, {2, 2}, {3, 1}, {2, 3}}, {}, {1, 2, 3}},
        {"identical pair on the front: the lower number stays", {{2, 2}, {1, 1}, {1, 1}}, {}, {2}},
        {"identical pair beside another member", {{1, 3}, {3, 1}, {1, 3}}, {}, {1, 2}},
        {"identical pair, both dominated", {{2, 2}, {2, 2}, {1, 1}}, {}, {3}},
        {"a converged swarm keeps one member", {{4, 4}, {4, 4}, {4, 4}, {4, 4}}, {}, {1}},
        {"one objective, tie at the minimum", {{3}, {1}, {1}, {2}}, {}, {2}},
        {"particles without values take no part", {{5, 5}, {1, 6}, {6, 1}}, {2}, {1, 3}},
        {"only the start set has values", {{5, 5}, {0, 0}, {0, 0}}, {2, 3}, {1}},
        {"a NaN is worse than any number", {{NaN, 1}, {1, 1}}, {}, {2}},
        {"a NaN is beaten only where the other is no better", {{NaN, 0}, {1, 1}}, {}, {1, 2}},
        {"equal NaN vectors keep one", {{NaN, 2}, {NaN, 2}}, {}, {1}},
    };
    for (const Case& c : cases) {
        SwarmFront front = make_front(c.pbest, c.unevaluated);
        filter_front(front);
        EXPECT_EQ(members(front), c.front) << c.what;
    }
}

TEST(SwarmFront, RangesOverEveryParticleWithValues) {
    SwarmFront front = make_front({{2, 7}, {9, NaN}, {-1, 3}, {4, 5}}, {4});
    objective_ranges(front);
    // Dominated particles count (particle 2), particles without values and NaN values do not.
    EXPECT_EQ(front.OFMIN(1), -1.0f);
    EXPECT_EQ(front.OFMAX(1), 9.0f);
    EXPECT_EQ(front.OFMIN(2), 3.0f);
    EXPECT_EQ(front.OFMAX(2), 7.0f);
}

TEST(SwarmFront, LeaderIsTheNearestMemberInScaledObjectiveSpace) {
    struct Case {
        const char* what;
        std::vector<std::vector<float>> pbest;
        std::vector<int> leaders;
    };
    const Case cases[] = {
        // Ranges 10 and 100: particle 3 at the far corner is nearest to particle 4 when scaled
        // (0.5), though unscaled particle 1 would be nearer (100 against 2525).
        {"scaled distance", {{0, 100}, {10, 0}, {10, 100}, {5, 50}}, {1, 2, 4, 4}},
        {"an objective without range adds nothing", {{0, 100, 7}, {10, 0, 7}, {10, 100, 7}, {5, 50, 7}}, {1, 2, 4, 4}},
        // Particle 2 is at scaled distance 1 from both members: the higher number leads it.
        {"equal distances: the higher number", {{0, 2}, {2, 2}, {2, 0}}, {1, 3, 3}},
        {"identical vectors follow the member that stays", {{1, 1}, {1, 1}, {0, 5}}, {1, 1, 3}},
    };
    for (const Case& c : cases) {
        SwarmFront front = make_front(c.pbest);
        filter_front(front);
        objective_ranges(front);
        choose_leaders(front);
        for (int j = 1; j <= front.M; ++j) EXPECT_EQ(front.PB(j), c.leaders[j - 1]) << c.what << ", particle " << j;
    }
    // A particle without values keeps its leader.
    SwarmFront front = make_front({{1, 2}, {2, 1}, {0, 0}}, {3});
    front.PB(3) = 2;
    filter_front(front);
    objective_ranges(front);
    choose_leaders(front);
    EXPECT_EQ(front.PB(3), 2);
}

TEST(SwarmFront, PersonalBestReplacedWhenBetterInAnyObjective) {
    struct Case {
        std::vector<float> pbest, current;
        bool replaced;
    };
    const Case cases[] = {
        {{1, 1, 1}, {0.5f, 9, 9}, true},  // better in one, worse in the others
        {{1, 1, 1}, {1, 1, 1}, false},    // equal everywhere
        {{1, 1, 1}, {1, 2, 1}, false},    // worse in one, equal elsewhere
        {{1, NaN}, {1, 0}, true},         // a number takes the place of an undefined value
        {{1, 1}, {1, NaN}, false},        // a NaN never counts as better
    };
    for (const Case& c : cases) {
        SwarmFront front = make_front({c.pbest});
        for (int k = 1; k <= front.K; ++k) front.OF_X_M(1, k) = c.current[k - 1];
        EXPECT_EQ(improves_personal_best(front, 1), c.replaced);
    }
}
