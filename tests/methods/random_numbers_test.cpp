// The random numbers of the stochastic methods: the congruential state checked against the
// known value of the minimal standard generator and against plain 64-bit modular arithmetic,
// the range of the uniform deviates, the order of a Gaussian pair and the seeding rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "methods/random_numbers.hpp"

using namespace talven;

namespace {

// The congruential state after n steps from 1, computed directly as 16807^n mod (2^31 - 1) in
// 64-bit arithmetic (no Schrage factorisation).
std::int64_t state_after(int n) {
    std::int64_t s = 1;
    for (int i = 0; i < n; ++i) s = (s * 16807) % 2147483647;
    return s;
}

std::vector<float> uniforms(std::int32_t seed, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(random_uniform(seed));
    return out;
}

class RandomNumbers : public ::testing::Test {
protected:
    void SetUp() override { reset_random_numbers(); }
    void TearDown() override { reset_random_numbers(); }
};

}  // namespace

TEST_F(RandomNumbers, StateAfter9960CallsIsTheKnownValueOfTheMinimalStandard) {
    // 40 steps fill the table, so 9960 calls leave the state of 10000 steps from 1.
    for (std::int32_t start : {-1, 0}) {
        reset_random_numbers();
        std::int32_t seed = start;
        for (int i = 0; i < 9960; ++i) random_uniform(seed);
        EXPECT_EQ(seed, 1043618065) << "start " << start;
    }
    EXPECT_EQ(state_after(10000), 1043618065);
}

TEST_F(RandomNumbers, LargestStateStepsWithoutOverflow) {
    // From 2147483646 = -1 (mod 2^31 - 1) the sequence is the negated one from 1: after the first
    // call (41 steps) the state is 2^31 - 1 minus the state 41 steps from 1. Products of 16807
    // with states this large leave 32 bits unless the steps are factorised.
    std::int32_t seed = -2147483646;
    random_uniform(seed);
    EXPECT_EQ(seed, 2147483647 - state_after(41));
    EXPECT_EQ(state_after(1), 16807);
    // Every later step keeps the two sequences mirrored: a state s from 2147483646 and t from 1
    // always add up to 2^31 - 1 (the seed variables step on their own; the table is shared).
    reset_random_numbers();
    std::int32_t s = -2147483646;
    std::int32_t t = -1;
    for (int i = 0; i < 500; ++i) {
        random_uniform(s);
        random_uniform(t);
        ASSERT_EQ(std::int64_t{s}, 2147483647 - std::int64_t{t}) << "call " << i;
    }
}

TEST_F(RandomNumbers, FirstDeviateComesFromTheShuffleTable) {
    // Table entry e holds the state after step 41 - e; the last stored value (step 40) picks the
    // entry j + 1 with j = state40 / 2^26, whose value is the first deviate.
    std::int32_t seed = -1;
    const float u = random_uniform(seed);
    EXPECT_EQ(seed, state_after(41));
    const std::int64_t j = state_after(40) / 67108864;
    const std::int64_t chosen = state_after(41 - (static_cast<int>(j) + 1));
    EXPECT_EQ(u, static_cast<float>(chosen) * 4.656613e-10f);
}

TEST_F(RandomNumbers, UniformDeviatesStayStrictlyBetweenZeroAndOne) {
    std::int32_t seed = -1976;
    float lo = 1.0f, hi = 0.0f;
    double sum = 0.0;
    const int n = 1000000;
    for (int i = 0; i < n; ++i) {
        const float u = random_uniform(seed);
        lo = std::fmin(lo, u);
        hi = std::fmax(hi, u);
        sum += u;
    }
    EXPECT_GE(lo, 4.656613e-10f);
    EXPECT_GT(lo, 0.0f);
    EXPECT_LE(hi, 0.99999988f);
    EXPECT_LT(hi, 1.0f);
    EXPECT_NEAR(sum / n, 0.5, 0.002);
}

TEST_F(RandomNumbers, GaussianReturnsTheTwoDeviatesOfOnePairInTurn) {
    // Find a seed whose first two uniforms give an accepted pair, then compare with the polar
    // method computed here from those uniforms: first q*f, then p*f.
    for (std::int32_t start = -1; start > -50; --start) {
        reset_random_numbers();
        std::int32_t s = start;
        const float u1 = random_uniform(s);
        const float u2 = random_uniform(s);
        const float p = 2.0f * u1 - 1.0f, q = 2.0f * u2 - 1.0f;
        const float r = p * p + q * q;
        if (!(r < 1.0f && r != 0.0f)) continue;
        const float f = std::sqrt(-2.0f * std::log(r) / r);

        reset_random_numbers();
        std::int32_t g = start;
        EXPECT_EQ(random_gaussian(g), q * f);
        const std::int32_t after_pair = g;
        EXPECT_EQ(random_gaussian(g), p * f);
        EXPECT_EQ(g, after_pair) << "the waiting deviate needs no uniform draw";
        return;
    }
    FAIL() << "no seed gave an accepted first pair";
}

TEST_F(RandomNumbers, NegativeSeedDropsAWaitingDeviateAndZeroDoesNot) {
    std::int32_t s = -7;
    random_gaussian(s);  // leaves p*f waiting
    std::int32_t probe = s;
    const float waiting = random_gaussian(probe);

    reset_random_numbers();
    s = -7;
    random_gaussian(s);
    std::int32_t zero = 0;
    EXPECT_EQ(random_gaussian(zero), waiting);

    reset_random_numbers();
    s = -7;
    const float first = random_gaussian(s);
    std::int32_t restart = -7;
    EXPECT_EQ(random_gaussian(restart), first) << "a negative seed starts the pairs afresh";
}

TEST_F(RandomNumbers, GaussianDeviatesHaveZeroMeanAndUnitVariance) {
    std::int32_t s = -1976;
    double sum = 0.0, sum2 = 0.0;
    const int n = 400000;
    for (int i = 0; i < n; ++i) {
        const double g = random_gaussian(s);
        sum += g;
        sum2 += g * g;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.01);
    EXPECT_NEAR(sum2 / n, 1.0, 0.01);
}

TEST_F(RandomNumbers, SeedSettingIsTruncatedTowardZeroAndNegated) {
    struct Case {
        float setting;
        std::int32_t seed;
    };
    const Case cases[] = {{1976.0f, -1976}, {1976.9f, -1976}, {-1976.5f, -1976}, {0.0f, 0},
                          {0.5f, 0},        {1.0f, -1},       {-1.5f, -1}};
    for (const Case& c : cases) EXPECT_EQ(initial_random_seed(c.setting), c.seed) << c.setting;
}

TEST_F(RandomNumbers, SameSeedGivesSameSequenceWhateverRanBefore) {
    const std::vector<float> fresh = uniforms(initial_random_seed(1976.0f), 200);
    std::int32_t other = -33;
    for (int i = 0; i < 123; ++i) random_gaussian(other);
    EXPECT_EQ(uniforms(initial_random_seed(1976.9f), 200), fresh);
    // Seeds 0 and -1 both build the table from 1.
    reset_random_numbers();
    const std::vector<float> from_zero = uniforms(0, 50);
    EXPECT_EQ(uniforms(-1, 50), from_zero);
}

TEST_F(RandomNumbers, HugeSeedSettingStillGivesAWorkingSequence) {
    // A setting of magnitude 2^31 or more has no 32-bit truncation; it must not leave the
    // generator stuck at state 0.
    for (float setting : {2147483648.0f, -3.0e9f, 1.0e30f}) {
        std::int32_t s = initial_random_seed(setting);
        EXPECT_LT(s, 0);
        const float a = random_uniform(s);
        const float b = random_uniform(s);
        EXPECT_GT(s, 0);
        EXPECT_NE(a, b);
    }
}
