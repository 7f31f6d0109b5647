#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "methods/sce_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

const float NaN = std::nanf("");

// The sub-complex of every case: three points of two parameters, best first.
//   (0, 0) value 0, (1, 0) value 1, (0.5, 1) value 2 (the worst).
// Centroid of the two better points (0.5, 0); reflection (0.5, -1); contraction (0.5, 0.5).
struct Case {
    std::string name;
    float lower2;               // lower bound of parameter 2 (the others: -2 and 2)
    int evaluations_before;
    int maximum;
    std::vector<float> values;  // values of the evaluated points, in order
    int evaluations_after;
    std::vector<float> new_worst;  // expected row 3 afterwards; empty: a Gaussian point
    float new_worst_value;
    float worst_value = 2;  // value of the worst point (a run without value sorts there too)
};

}  // namespace

TEST(SceEvolveComplex, ReflectionContractionAndMutation) {
    const std::vector<float> reflection = {0.5f, -1.0f}, contraction = {0.5f, 0.5f}, worst = {0.5f, 1.0f};
    const Case cases[] = {
        {"contraction better than worst", -2, 0, 100, {3, 1.5f}, 2, contraction, 1.5f},
        {"reflection equal to worst is taken", -2, 0, 100, {2}, 1, reflection, 2},
        {"reflection better", -2, 0, 100, {0.5f}, 1, reflection, 0.5f},
        {"not a number is never taken", -2, 0, 100, {NaN, 1}, 2, contraction, 1},
        {"both worse: the Gaussian point is taken even when worse still", -2, 0, 100, {3, 2.5f, 10}, 3, {}, 10},
        {"maximum reached by the reflection", -2, 7, 8, {3}, 8, worst, 2},
        {"maximum reached by the contraction", -2, 7, 9, {3, 2.5f}, 9, worst, 2},
        {"maximum reached by an accepted reflection", -2, 7, 8, {1}, 8, reflection, 1},
        {"reflection outside a bound: a Gaussian point in its place", -0.5f, 0, 100, {1}, 1, {}, 1},
        // A worst point without value: no value is at most NaN, so neither the reflection nor the
        // contraction takes its place, whatever their values; the Gaussian point does.
        {"worst point without value: reflection and contraction refused", -2, 0, 100, {1, 0.5f, 5}, 3, {}, 5, NaN},
        {"worst point without value: runs without value refused", -2, 0, 100, {NaN, NaN, 7}, 3, {}, 7, NaN},
        {"worst point without value: the maximum reached by the reflection", -2, 7, 8, {1}, 8, worst, NaN, NaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> schedule = c.values;
        ScePass pass(2, -2.0f, 2.0f, [&schedule](const std::vector<float>&) {
            return schedule[sce_evaluated.size() - 1];
        });
        pass.P_LCSTR(2) = c.lower2;
        OFC_OPT = 0.0f;
        Array2<float> S(Bounds{1, SCE_MAXSUB}, Bounds{1, SCE_MAXPAR});
        Array1<float> SF(Bounds{1, SCE_MAXSUB});
        const float rows[3][2] = {{0, 0}, {1, 0}, {0.5f, 1}};
        for (int r = 1; r <= 3; ++r) {
            S(r, 1) = rows[r - 1][0];
            S(r, 2) = rows[r - 1][1];
            SF(r) = static_cast<float>(r - 1);
        }
        SF(3) = c.worst_value;
        Array1<float> BL = make_sce_point(), BU = make_sce_point(), XNSTD = make_sce_point();
        BL(1) = -2;
        BL(2) = c.lower2;
        BU(1) = BU(2) = 2;
        XNSTD(1) = XNSTD(2) = 0.1f;
        std::int32_t seed = -1976;
        random_gaussian(seed);
        const std::int32_t seed_before = seed;
        int evaluations = c.evaluations_before;

        console_capture_begin();
        sce_evolve_complex(2, 3, S, SF, BL, BU, XNSTD, evaluations, c.maximum, seed, pass.P_VAL, pass.P_LCSTR,
                           pass.P_UCSTR, pass.P_OPT, pass.P_MSTART);
        console_capture_end();

        EXPECT_EQ(evaluations, c.evaluations_after);
        EXPECT_EQ(OPT_ITER, c.evaluations_after);
        ASSERT_EQ(sce_evaluated.size(), c.values.size());
        if (c.values.size() >= 1 && c.lower2 == -2) {
            EXPECT_EQ(sce_evaluated[0], reflection);
        }
        if (c.values.size() >= 2) {
            EXPECT_EQ(sce_evaluated[1], contraction);
        }
        if (c.new_worst.empty()) {
            // The Gaussian point: within the bounds, close to the best point (0, 0), and the one
            // that was evaluated last.
            const std::vector<float>& g = sce_evaluated.back();
            EXPECT_NE(g, reflection);
            EXPECT_GE(g[1], c.lower2);
            EXPECT_LE(std::fabs(g[0]), 2.0f);
            EXPECT_EQ(S(3, 1), g[0]);
            EXPECT_EQ(S(3, 2), g[1]);
            EXPECT_NE(seed, seed_before);
        } else {
            EXPECT_EQ(S(3, 1), c.new_worst[0]);
            EXPECT_EQ(S(3, 2), c.new_worst[1]);
            EXPECT_EQ(seed, seed_before);  // no random point drawn
        }
        if (std::isnan(c.new_worst_value))
            EXPECT_TRUE(std::isnan(SF(3)));
        else
            EXPECT_EQ(SF(3), c.new_worst_value);
        // The better points stay.
        EXPECT_EQ(S(1, 1), 0.0f);
        EXPECT_EQ(S(2, 1), 1.0f);
        EXPECT_EQ(SF(1), 0.0f);
        EXPECT_EQ(SF(2), 1.0f);
    }
}

// A new point whose value equals the best so far does not become the best; a smaller one does.
TEST(SceEvolveComplex, BestSoFarOnlyOnAStrictImprovement) {
    for (float value : {1.0f, 0.25f}) {
        std::vector<float> schedule = {3, value};
        ScePass pass(2, -2.0f, 2.0f, [&schedule](const std::vector<float>&) {
            return schedule[sce_evaluated.size() - 1];
        });
        OFC_OPT = 1.0f;
        pass.P_OPT(1) = 7.0f;
        pass.P_OPT(2) = 7.0f;
        Array2<float> S(Bounds{1, SCE_MAXSUB}, Bounds{1, SCE_MAXPAR});
        Array1<float> SF(Bounds{1, SCE_MAXSUB});
        S(2, 1) = 1.0f;
        S(3, 1) = 0.5f;
        S(3, 2) = 1.0f;
        SF(1) = 1.0f;
        SF(2) = 1.5f;
        SF(3) = 2.0f;
        Array1<float> BL = make_sce_point(), BU = make_sce_point(), XNSTD = make_sce_point();
        BL(1) = BL(2) = -2;
        BU(1) = BU(2) = 2;
        std::int32_t seed = -1;
        int evaluations = 0;
        console_capture_begin();
        sce_evolve_complex(2, 3, S, SF, BL, BU, XNSTD, evaluations, 100, seed, pass.P_VAL, pass.P_LCSTR,
                           pass.P_UCSTR, pass.P_OPT, pass.P_MSTART);
        const std::string rows = console_capture_end();
        if (value == 1.0f) {
            EXPECT_EQ(OFC_OPT, 1.0f);
            EXPECT_EQ(pass.P_OPT(1), 7.0f);
        } else {
            EXPECT_EQ(OFC_OPT, 0.25f);
            EXPECT_EQ(pass.P_OPT(1), 0.5f);
            EXPECT_EQ(pass.P_OPT(2), 0.5f);
        }
        // Two monitor rows, numbered 1 and 2, the second still showing the earlier best.
        const auto lines = lines_of(rows);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].substr(0, 27), "    1     1.0000     3.0000");
        EXPECT_EQ(lines[1].substr(0, 16), "    2     1.0000");
    }
}
