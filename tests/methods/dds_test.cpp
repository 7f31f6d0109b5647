// Dynamically dimensioned search on analytic functions in place of the model: the bound rule, the
// search on a 10-parameter sphere, the special maxima 0 and 1, the falling share of moved
// parameters, the greedy acceptance and the repeatability of a seeded search.
#include <cmath>
#include <limits>
#include <vector>

#include "methods/dds_reflection.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/seam_fixture.hpp"

using namespace talven;
using talven::test::lines_of;
using talven::test::seam_function;

namespace {

class Dds : public talven::test::SeamFixture {
protected:
    // N parameters on [lo, hi], all starting at `start`; the function value of the start set is
    // the best value when the search begins, as the initial run leaves it.
    void set_up(int N, float lo, float hi, float start) {
        P_NUM = N;
        for (int I = 1; I <= N; ++I) {
            P_LCSTR(I) = lo;
            P_UCSTR(I) = hi;
            P_VAL(I) = start;
            P_OPT(I) = start;
        }
        seam_function() = [this](const ParameterVector& v) {
            std::vector<float> c;
            for (int I = 1; I <= P_NUM; ++I) c.push_back(v(I));
            candidates.push_back(c);
            OF_VAL(1) = function(v);
        };
        OFC_OPT = function(P_VAL);
        OF_OPT(1) = OFC_OPT;
        start_set.assign(static_cast<std::size_t>(N), start);
    }
    std::string run(int m, float r = 0.2f) {
        int maxiter = m;
        float setting = r;
        console_capture_begin();
        optimize_dds(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, setting, maxiter);
        return console_capture_end();
    }
    // Parameters of candidate c that differ from the reference set.
    static int differing(const std::vector<float>& c, const std::vector<float>& ref) {
        int n = 0;
        for (std::size_t i = 0; i < c.size(); ++i) n += c[i] != ref[i] ? 1 : 0;
        return n;
    }

    std::function<float(const ParameterVector&)> function = [](const ParameterVector& v) {
        float s = 0.0f;
        for (int I = 1; I <= P_NUM; ++I) s += v(I) * v(I);
        return s;
    };
    std::vector<std::vector<float>> candidates;
    std::vector<float> start_set;
    ParameterVector P_VAL = make_parameter_vector(), P_LCSTR = make_parameter_vector();
    ParameterVector P_UCSTR = make_parameter_vector(), P_OPT = make_parameter_vector();
    ParameterVector P_MSTART = make_parameter_vector();
};

const char* const CLOSING = "...end of optimization\n\nDDS optimization has reached maximum number of iterations.\n";

}  // namespace

TEST(DdsReflection, StepsBeyondABoundAreMirroredOrTakeTheBound) {
    struct Case {
        float step_to;
        float expected;
    };
    // Bounds 0 and 1, centre 0.5.
    const Case cases[] = {
        {1.3f, 0.7f},   // mirrored at the upper bound
        {-0.4f, 0.4f},  // mirrored at the lower bound
        {-1.3f, 0.0f},  // mirror image 1.3 lies above the upper bound: the lower bound
        {2.3f, 1.0f},   // mirror image -0.3 lies below the lower bound: the upper bound
        {0.0f, 0.0f},   // on a bound: stays
        {1.0f, 1.0f},
        {0.25f, 0.25f},  // inside: unchanged
    };
    for (const Case& c : cases) EXPECT_NEAR(dds_reflect(c.step_to, 0.0f, 1.0f), c.expected, 1e-6f) << c.step_to;
    // Other bounds: [2, 6], a step to 7 mirrors to 5, a step to -1 mirrors to 5 as well.
    EXPECT_EQ(dds_reflect(7.0f, 2.0f, 6.0f), 5.0f);
    EXPECT_EQ(dds_reflect(-1.0f, 2.0f, 6.0f), 5.0f);
}

TEST_F(Dds, TenParameterSphereGetsSmallWithin1000Evaluations) {
    // f = sum x^2 on [-5, 5]^10 from x = 3 (f = 90); the minimum is 0 at the origin. The best of
    // 1000 uniform random points of the box is of order 20 (f has mean 83 and standard deviation 24 there);
    // the search must get more than two decades below that.
    for (float seed : {1976.0f, 1.0f, 77.0f, 12345.0f, 4.0e6f}) {
        OPT_SEED = seed;
        set_up(10, -5.0f, 5.0f, 3.0f);
        run(1000);
        EXPECT_LT(OFC_OPT, 0.2f) << "seed " << seed;
        EXPECT_EQ(OPT_ITER, 1000);
        ASSERT_EQ(candidates.size(), 1000u);
        for (const auto& c : candidates)
            for (float x : c) ASSERT_TRUE(x >= -5.0f && x <= 5.0f);
        // P_OPT is the best candidate, and its value is OFC_OPT and OF_OPT.
        EXPECT_EQ(function(P_OPT), OFC_OPT);
        EXPECT_EQ(OF_OPT(1), OFC_OPT);
        candidates.clear();
    }
}

TEST_F(Dds, MaximumZeroMakesNoRunAndWritesTheClosingLines) {
    set_up(3, 0.0f, 1.0f, 0.5f);
    const float best = OFC_OPT;
    EXPECT_EQ(run(0), CLOSING);
    EXPECT_TRUE(candidates.empty());
    EXPECT_EQ(OPT_ITER, 0);
    EXPECT_EQ(OFC_OPT, best);
    for (int I = 1; I <= 3; ++I) EXPECT_EQ(P_OPT(I), 0.5f);
}

TEST_F(Dds, MaximumOneMovesExactlyOneParameterAfterDrawingForAll) {
    // Probability NaN: the N draws select nothing, the next uniform u picks J = int(N u + 1),
    // and that parameter takes one Gaussian step.
    const int N = 7;
    for (float seed : {1976.0f, 3.0f, 99.0f}) {
        OPT_SEED = seed;
        set_up(N, -1.0f, 1.0f, 0.0f);
        run(1);
        ASSERT_EQ(candidates.size(), 1u);
        EXPECT_EQ(differing(candidates[0], start_set), 1);

        reset_random_numbers();
        std::int32_t s = initial_random_seed(seed);
        random_gaussian(s);
        for (int I = 1; I <= N; ++I) random_uniform(s);
        const int J = static_cast<int>(static_cast<float>(N) * random_uniform(s) + 1.0f);
        const float g = random_gaussian(s);
        EXPECT_NE(candidates[0][static_cast<std::size_t>(J - 1)], 0.0f) << "seed " << seed;
        EXPECT_EQ(candidates[0][static_cast<std::size_t>(J - 1)], dds_reflect((g * 0.2f) * 2.0f, -1.0f, 1.0f));
        candidates.clear();
        reset_random_numbers();
    }
}

TEST_F(Dds, ShareOfMovedParametersFallsFromAllToOne) {
    // A constant function equal to the start value: nothing is accepted, so the centre stays the
    // start set and the parameters moved in an iteration are those that differ from it. With
    // m = 100 the probability is 1 in iteration 1, 0.5 in iteration 10, 0.1505 in iteration 50.
    const int N = 58;
    function = [](const ParameterVector&) { return 1.0f; };
    double moved10 = 0.0, moved50 = 0.0;
    const int seeds = 20;
    for (int k = 0; k < seeds; ++k) {
        OPT_SEED = static_cast<float>(100 + k);
        set_up(N, 0.0f, 1.0f, 0.5f);
        run(100);
        ASSERT_EQ(candidates.size(), 100u);
        EXPECT_EQ(differing(candidates[0], start_set), N);
        moved10 += differing(candidates[9], start_set);
        moved50 += differing(candidates[49], start_set);
        EXPECT_EQ(differing(candidates[99], start_set), 1) << "last iteration";
        for (int I = 1; I <= N; ++I) ASSERT_EQ(P_OPT(I), 0.5f);
        EXPECT_EQ(OFC_OPT, 1.0f);
        candidates.clear();
    }
    // Binomial means 29 and 8.73 of 58, standard error over 20 seeds about 0.85 and 0.6.
    EXPECT_NEAR(moved10 / seeds, 29.0, 3.0);
    EXPECT_NEAR(moved50 / seeds, 58 * 0.1505, 2.5);
}

TEST_F(Dds, SingleParameterMovesInEveryIteration) {
    set_up(1, 0.0f, 10.0f, 5.0f);
    function = [](const ParameterVector& v) { return std::fabs(v(1) - 2.0f); };
    OFC_OPT = OF_OPT(1) = 3.0f;
    run(50);
    ASSERT_EQ(candidates.size(), 50u);
    // The centre is the best earlier candidate (or the start); every candidate differs from it.
    float centre = 5.0f, best = 3.0f;
    for (const auto& c : candidates) {
        EXPECT_NE(c[0], centre);
        const float f = std::fabs(c[0] - 2.0f);
        if (f < best) best = f, centre = c[0];
    }
    EXPECT_EQ(P_OPT(1), centre);
    EXPECT_EQ(OFC_OPT, best);
}

TEST_F(Dds, RowsShowTheBestBeforeEachCandidate) {
    set_up(2, -5.0f, 5.0f, 3.0f);
    const std::string out = run(30);
    const auto lines = lines_of(out);
    ASSERT_EQ(lines.size(), 30u + 3u);
    float best = 18.0f;
    for (int i = 0; i < 30; ++i) {
        const std::string& row = lines[static_cast<std::size_t>(i)];
        ASSERT_EQ(row.size(), 5u + 11u * 5u);
        EXPECT_EQ(std::stoi(row.substr(0, 5)), i + 1);
        EXPECT_NEAR(std::stof(row.substr(5, 11)), best, 5e-5f) << row;
        const float value = function(talven::test::SeamFixture::vector_of(candidates[static_cast<std::size_t>(i)]));
        if (value < best) best = value;
    }
    EXPECT_EQ(OFC_OPT, best);
    EXPECT_EQ(out.substr(out.size() - std::string(CLOSING).size()), CLOSING);
}

TEST_F(Dds, SameSeedGivesTheSameRowsAndAnotherSeedOthers) {
    set_up(4, 0.0f, 2.0f, 1.5f);
    const std::string first = run(60);
    // Something else draws random numbers between the two searches.
    std::int32_t other = -5;
    for (int i = 0; i < 17; ++i) random_gaussian(other);
    set_up(4, 0.0f, 2.0f, 1.5f);
    EXPECT_EQ(run(60), first);
    OPT_SEED = 1977.0f;
    set_up(4, 0.0f, 2.0f, 1.5f);
    EXPECT_NE(run(60), first);
}

TEST_F(Dds, UndefinedValueIsNeverTheBest) {
    set_up(2, 0.0f, 1.0f, 0.5f);
    function = [](const ParameterVector&) { return std::numeric_limits<float>::quiet_NaN(); };
    run(20);
    EXPECT_EQ(OFC_OPT, 0.5f);
    EXPECT_EQ(P_OPT(1), 0.5f);
    EXPECT_EQ(P_OPT(2), 0.5f);
}

TEST_F(Dds, FirstIterationMovesEveryParameterWithTheDeviatesInParameterOrder) {
    // m >= 2: the probability of the first iteration is 1 - ln(1) c = 1, above every uniform
    // deviate, so all N draws select and each parameter takes one Gaussian step in parameter
    // order: x = ((g r) (U - L)) + centre, reflected at the bounds. The seeding call returns the
    // q f of the first uniform pair and leaves its p f waiting, so the first parameter moves by
    // that p f, computed here by the polar method from the first two uniforms of the seed.
    const int N = 4;
    const float r = 0.9f;  // large steps, so that some candidates are reflected
    int pairs_checked = 0;
    for (float seed : {1976.0f, 5.0f, 31.0f}) {
        OPT_SEED = seed;
        set_up(N, 0.0f, 1.0f, 0.5f);
        run(3, r);
        ASSERT_EQ(candidates.size(), 3u);

        reset_random_numbers();
        std::int32_t s = initial_random_seed(seed);
        const float u1 = random_uniform(s), u2 = random_uniform(s);
        const float p = 2.0f * u1 - 1.0f, q = 2.0f * u2 - 1.0f;
        const float rr = p * p + q * q;
        float first_step = std::numeric_limits<float>::quiet_NaN();
        if (rr < 1.0f && rr != 0.0f) first_step = p * std::sqrt(-2.0f * std::log(rr) / rr);

        reset_random_numbers();
        s = initial_random_seed(seed);
        random_gaussian(s);
        for (int I = 1; I <= N; ++I) EXPECT_LT(random_uniform(s), 1.0f);
        for (int I = 1; I <= N; ++I) {
            const float g = random_gaussian(s);
            if (I == 1 && !std::isnan(first_step)) {
                EXPECT_EQ(g, first_step) << "seed " << seed;
                ++pairs_checked;
            }
            float x = ((g * r) * (1.0f - 0.0f)) + 0.5f;
            if (x < 0.0f) {
                x = (0.0f + 0.0f) - x;
                if (x > 1.0f) x = 0.0f;
            } else if (x > 1.0f) {
                x = (1.0f - x) + 1.0f;
                if (x < 0.0f) x = 1.0f;
            }
            EXPECT_EQ(candidates[0][static_cast<std::size_t>(I - 1)], x) << "seed " << seed << " parameter " << I;
        }
        candidates.clear();
        reset_random_numbers();
    }
    EXPECT_GT(pairs_checked, 0) << "no seed had an accepted first pair";
}
