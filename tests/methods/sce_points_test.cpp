#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "methods/random_numbers.hpp"
#include "methods/sce_routines.hpp"

using namespace talven;

namespace {

Array1<float> point(const std::vector<float>& v) {
    Array1<float> a = make_sce_point();
    for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
    return a;
}

}  // namespace

TEST(SceCheckBounds, ValuesOnABoundAreWithin) {
    const Array1<float> BL = point({0, -1, 2}), BU = point({1, 1, 2});
    struct Case {
        std::vector<float> x;
        int flag;
    };
    const Case cases[] = {
        {{0, -1, 2}, 0},                // every value on its lower bound
        {{1, 1, 2}, 0},                 // on the upper bounds
        {{0.5f, 0, 2}, 0},
        {{-1e-7f, 0, 2}, 1},            // just below
        {{0.5f, 1.0000001f, 2}, 1},     // just above
    };
    for (const Case& c : cases) EXPECT_EQ(sce_check_bounds(3, point(c.x), BL, BU), c.flag) << c.x[0] << " " << c.x[1];
}

TEST(SceRandomPoint, UniformPointsCoverTheBoxAndGaussianPointsStayInside) {
    reset_random_numbers();
    std::int32_t seed = -7;
    const Array1<float> BL = point({-2, 10}), BU = point({2, 11}), UNIT = point({1, 1});
    Array1<float> X = make_sce_point();
    double mean0 = 0.0;
    const int n = 20000;
    for (int k = 0; k < n; ++k) {
        sce_random_point(2, SCE_UNIFORM, seed, X, BL, BU, UNIT, BL);
        ASSERT_EQ(sce_check_bounds(2, X, BL, BU), 0);
        mean0 += X(1);
    }
    EXPECT_NEAR(mean0 / n, 0.0, 0.05);  // uniform over [-2, 2]: mean 0, sd of the mean 0.008

    // Gaussian around a point near the upper bound with a wide spread: values outside are drawn
    // again, so all lie inside.
    const Array1<float> XI = point({1.9f, 10.95f}), STD = point({0.5f, 0.5f});
    for (int k = 0; k < 2000; ++k) {
        sce_random_point(2, SCE_GAUSSIAN, seed, X, BL, BU, STD, XI);
        ASSERT_EQ(sce_check_bounds(2, X, BL, BU), 0);
    }
}

// Bounds whose difference overflows to infinity put every uniform draw outside; after the
// redraw limit the value is clamped, and a focal point that is not a number goes to the lower
// bound. Both end after the limit instead of drawing forever.
TEST(SceRandomPoint, EndlessRedrawsEndClampedToTheBounds) {
    reset_random_numbers();
    std::int32_t seed = -1976;
    const float big = std::numeric_limits<float>::max();
    Array1<float> X = make_sce_point();
    sce_random_point(1, SCE_UNIFORM, seed, X, point({-big}), point({big}), point({1}), point({-big}));
    EXPECT_EQ(X(1), big);

    sce_random_point(1, SCE_GAUSSIAN, seed, X, point({0}), point({1}), point({0.1f}), point({std::nanf("")}));
    EXPECT_EQ(X(1), 0.0f);

    // The limit counts the draws: the generator moved on by exactly SCE_MAX_DRAWS uniform draws.
    reset_random_numbers();
    std::int32_t a = -5;
    sce_random_point(1, SCE_UNIFORM, a, X, point({-big}), point({big}), point({1}), point({-big}));
    reset_random_numbers();
    std::int32_t c = -5;
    for (int k = 0; k < SCE_MAX_DRAWS; ++k) random_uniform(c);
    EXPECT_EQ(a, c);
}

TEST(SceParameterSpread, StandardDeviationAndGeometricRange) {
    Array2<float> X = make_sce_table();
    Array1<float> XNSTD = make_sce_point();
    float range = 0.0f;
    int flag = -1;
    // Parameter 1: 1, 2, 3 over bounds of width 4: sd sqrt(2/3), relative range 0.5.
    // Parameter 2: 0, 5, 10 over width 20: sd sqrt(50/3), relative range 0.5.
    const float p1[3] = {1, 2, 3}, p2[3] = {0, 5, 10};
    for (int i = 1; i <= 3; ++i) {
        X(i, 1) = p1[i - 1];
        X(i, 2) = p2[i - 1];
    }
    sce_parameter_spread(3, 2, X, XNSTD, point({4, 20}), range, flag);
    EXPECT_NEAR(XNSTD(1), std::sqrt(2.0 / 3.0) / 4.0, 1e-6);
    EXPECT_NEAR(XNSTD(2), std::sqrt(50.0 / 3.0) / 20.0, 1e-6);
    EXPECT_NEAR(range, 0.5, 1e-6);
    EXPECT_EQ(flag, 0);

    // Parameter 2 collapsed to one value: its variance is raised to 1e-20 (sd 1e-10), its range
    // term is ln(1e-20), and the geometric mean sqrt(0.5 x 1e-20) marks the population converged.
    for (int i = 1; i <= 3; ++i) X(i, 2) = 5.0f;
    sce_parameter_spread(3, 2, X, XNSTD, point({4, 20}), range, flag);
    EXPECT_NEAR(XNSTD(2), 1e-10 / 20.0, 1e-16);
    EXPECT_NEAR(range, std::sqrt(0.5 * 1e-20), 1e-13);
    EXPECT_EQ(flag, 1);
}

// The convergence flag is set at a geometric range of 0.001 or less.
TEST(SceParameterSpread, ConvergenceThreshold) {
    struct Case {
        float width;  // spread of the one parameter over bounds of width 1
        int flag;
    };
    const Case cases[] = {{0.002f, 0}, {0.0011f, 0}, {0.0009f, 1}, {0.0005f, 1}, {0.5f, 0}};
    for (const Case& c : cases) {
        Array2<float> X = make_sce_table();
        Array1<float> XNSTD = make_sce_point();
        X(1, 1) = 0.25f;
        X(2, 1) = 0.25f + c.width;
        X(3, 1) = 0.25f;
        float range = 0.0f;
        int flag = -1;
        sce_parameter_spread(3, 1, X, XNSTD, point({1}), range, flag);
        EXPECT_NEAR(range, c.width, 1e-6);
        EXPECT_EQ(flag, c.flag) << c.width;
    }
}
