#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "methods/random_numbers.hpp"
#include "methods/sce_routines.hpp"

using namespace talven;

// The largest uniform deviate (0.99999988) and the deviates just below it, and the smallest one,
// stay within positions 1..M for every complex size the dialogue allows (M = 2N+1, N = 1..20).
TEST(SceTriangularPosition, StaysWithinTheComplex) {
    for (int M = 3; M <= 41; M += 2) {
        float u = 0.99999988f;
        for (int k = 0; k < 20000; ++k) {
            const int p = sce_triangular_position(M, u);
            ASSERT_GE(p, 1) << M << " " << u;
            ASSERT_LE(p, M) << M << " " << u;
            u = std::nextafter(u, 0.0f);
        }
        EXPECT_EQ(sce_triangular_position(M, 0.99999988f), M);
        EXPECT_EQ(sce_triangular_position(M, 4.656613e-10f), 1);
    }
}

// Over an even grid of deviates the share of every position p is 2 (M + 1 - p) / (M (M + 1)).
TEST(SceTriangularPosition, FollowsTheTriangularDistribution) {
    const int K = 200000;
    for (int M : {3, 5, 9, 41}) {
        std::vector<int> count(static_cast<std::size_t>(M) + 1, 0);
        for (int i = 0; i < K; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(K);
            ++count[static_cast<std::size_t>(sce_triangular_position(M, u))];
        }
        for (int p = 1; p <= M; ++p) {
            const double expected = 2.0 * (M + 1 - p) / (static_cast<double>(M) * (M + 1));
            EXPECT_NEAR(count[static_cast<std::size_t>(p)] / static_cast<double>(K), expected, 2e-4) << M << " " << p;
        }
    }
}

// Drawn through the generator, the first position of a sub-complex passes a chi-square test
// against the triangular distribution, and every sub-complex holds distinct positions.
TEST(SceChooseSubcomplex, DistinctPositionsAndTriangularFirstChoice) {
    reset_random_numbers();
    const int M = 5, Q = 3, draws = 60000;
    std::int32_t seed = -1976;
    random_gaussian(seed);
    Array1<int> LCS(Bounds{1, SCE_MAXSUB});
    std::vector<int> first(M + 1, 0);
    for (int d = 0; d < draws; ++d) {
        sce_choose_subcomplex(M, Q, LCS, seed);
        for (int a = 1; a <= Q; ++a) {
            ASSERT_GE(LCS(a), 1);
            ASSERT_LE(LCS(a), M);
            for (int b = 1; b < a; ++b) ASSERT_NE(LCS(a), LCS(b));
        }
        ++first[static_cast<std::size_t>(LCS(1))];
    }
    double chi2 = 0.0;
    for (int p = 1; p <= M; ++p) {
        const double expected = draws * 2.0 * (M + 1 - p) / (M * (M + 1.0));
        const double diff = first[static_cast<std::size_t>(p)] - expected;
        chi2 += diff * diff / expected;
    }
    EXPECT_LT(chi2, 18.47);  // 4 degrees of freedom, 0.1 % level
}
