// The Rosenbrock search core on its own, driven by reverse communication on analytic functions in
// the shifted box the calibration uses (lower bounds mapped to 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "methods/rosenbrock_search.hpp"

namespace talven {
namespace {

using Fn = std::function<float(const std::vector<float>&)>;

struct CoreRun {
    float best = 0.0f;           // lowest value evaluated (start included)
    std::vector<float> best_x;   // its point, in the function's own units
    int evaluations = 0;         // trial points returned before convergence or the cap
    bool converged = false;
    int stages = 0;
    bool trials_inside = true;   // every trial strictly inside the box
    bool base_never_rose = true; // the last value handed back at convergence is the best
    std::vector<float> final_point;
};

// Runs the core like the calibration does: x' = (x + 1) - L, box [1, (U - L) + 1], steps relative
// to the start; stops at convergence or after max_calls trial points.
CoreRun run_core(const std::vector<float>& start, const std::vector<float>& lower,
                 const std::vector<float>& upper, const std::vector<float>& step, const Fn& f,
                 int max_calls) {
    const int N = static_cast<int>(start.size());
    Array1<float> X(Bounds{1, N}), G(Bounds{1, N}), H(Bounds{1, N}), AP(Bounds{1, N}), SDX(Bounds{1, N});
    for (int I = 1; I <= N; ++I) {
        X(I) = (start[I - 1] + 1.0f) - lower[I - 1];
        G(I) = 1.0f;
        H(I) = (upper[I - 1] - lower[I - 1]) + 1.0f;
        AP(I) = (step[I - 1] + X(I)) / X(I) - 1.0f;
    }
    auto to_x = [&](const Array1<float>& s) {
        std::vector<float> x(N);
        for (int I = 1; I <= N; ++I) x[I - 1] = (s(I) - 1.0f) + lower[I - 1];
        return x;
    };
    CoreRun run;
    float F = f(start);
    run.best = F;
    run.best_x = start;
    bool first = true;
    for (int call = 0; call < max_calls; ++call) {
        int stage_end = 0;
        int converged = 0;
        rosenbrock_search_step(N, X, G, H, AP, F, first, SDX, stage_end, converged);
        run.stages += stage_end;
        const std::vector<float> x = to_x(SDX);
        if (converged == 2) {
            run.converged = true;
            run.final_point = x;
            if (f(x) != run.best) run.base_never_rose = false;
            return run;
        }
        for (int I = 1; I <= N; ++I) {
            if (!(SDX(I) > 1.0f && SDX(I) < (upper[I - 1] - lower[I - 1]) + 1.0f)) run.trials_inside = false;
        }
        F = f(x);
        ++run.evaluations;
        if (F < run.best) {
            run.best = F;
            run.best_x = x;
        }
    }
    return run;
}

float banana(const std::vector<float>& x) {
    const float a = x[1] - x[0] * x[0];
    const float b = 1.0f - x[0];
    return 100.0f * a * a + b * b;
}

TEST(RosenbrockSearch, BananaFunctionFromTheClassicStart) {
    const CoreRun run = run_core({-1.2f, 1.0f}, {-2.0f, -2.0f}, {2.0f, 2.0f}, {0.1f, 0.1f}, banana, 20000);
    EXPECT_LT(run.best, 1.0e-4f);
    EXPECT_NEAR(run.best_x[0], 1.0f, 0.02f);
    EXPECT_NEAR(run.best_x[1], 1.0f, 0.04f);
    EXPECT_GT(run.stages, 3);
    EXPECT_TRUE(run.trials_inside);
    if (run.converged) {
        EXPECT_TRUE(run.base_never_rose);
    }
}

TEST(RosenbrockSearch, RotatedEllipsoidReachesItsCentre) {
    // The valley runs along x1 = x2, at 45 degrees to the axes: the search has to turn into it.
    const Fn f = [](const std::vector<float>& x) {
        const float s = x[0] + x[1];
        const float d = x[0] - x[1];
        return s * s + 100.0f * d * d;
    };
    const CoreRun run = run_core({3.0f, -2.0f}, {-5.0f, -5.0f}, {5.0f, 5.0f}, {0.5f, 0.5f}, f, 20000);
    EXPECT_TRUE(run.converged);
    EXPECT_TRUE(run.base_never_rose);
    EXPECT_TRUE(run.trials_inside);
    EXPECT_GT(run.stages, 0);
    EXPECT_LT(run.best, 1.0e-6f);
    EXPECT_NEAR(run.final_point[0], 0.0f, 1.0e-3f);
    EXPECT_NEAR(run.final_point[1], 0.0f, 1.0e-3f);
}

TEST(RosenbrockSearch, OneVariableNeverEndsAStage) {
    const Fn f = [](const std::vector<float>& x) { return (x[0] - 2.0f) * (x[0] - 2.0f); };
    const CoreRun run = run_core({0.5f}, {0.0f}, {4.0f}, {0.25f}, f, 300);
    EXPECT_EQ(run.stages, 0);
    EXPECT_NEAR(run.best_x[0], 2.0f, 1.0e-3f);
}

// The core on one variable at 2 in [1, 4] (scaled: 1 in [0.5, 2]) with the relative step `step`;
// call() hands it the value of the last trial (at the first call: of the start) and returns the
// next trial point.
struct OneVariable {
    Array1<float> X{Bounds{1, 1}}, G{Bounds{1, 1}}, H{Bounds{1, 1}}, AP{Bounds{1, 1}}, SDX{Bounds{1, 1}};
    bool first = true;
    int stage_end = 0;
    int converged = 0;
    explicit OneVariable(float step) {
        X(1) = 2.0f;
        G(1) = 1.0f;
        H(1) = 4.0f;
        AP(1) = step;
    }
    float call(float F) {
        rosenbrock_search_step(1, X, G, H, AP, F, first, SDX, stage_end, converged);
        return SDX(1);
    }
};

// One variable at 2 in [1, 4] with the relative step 0.25: scaled, the point is 1 in [0.5, 2] and
// the first trial 1.25 (2.5 unscaled). The answer to it decides the second trial: an equal value
// or NaN is a failure (step reversed and halved: 0.875, 1.75 unscaled); a lower value a success
// (step tripled to 0.75 from 1.25 reaches the bound 2 exactly, so it is halved: 1.625, 3.25).
TEST(RosenbrockSearch, SuccessFailureAndATrialOnTheBound) {
    struct Case {
        const char* what;
        float answer;
        float second;
    };
    const Case cases[] = {{"equal", 1.0f, 1.75f}, {"NaN", std::nanf(""), 1.75f}, {"lower", 0.5f, 3.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneVariable v(0.25f);
        EXPECT_EQ(v.call(1.0f), 2.5f);
        EXPECT_FALSE(v.first);
        EXPECT_EQ(v.call(c.answer), c.second);
        EXPECT_EQ(v.stage_end, 0);
        EXPECT_EQ(v.converged, 0);
    }
}

// A trial outside the bounds is made again along the same direction with half the step, however
// often that takes, and counts as no failure. One variable at 2 in [1, 4]: scaled, the point is 1
// in [0.5, 2]. The relative step 2^70 is halved 70 times to 1, whose trial 2 lies on the bound,
// and once more to 0.5: the first trial is 1.5, 3 unscaled. A step that is no finite number never
// halves to 0 and one of 0 moves nothing: no trial is made, the failure leaves the single
// direction a step of 0 or none that is finite, and the search has converged at its start.
TEST(RosenbrockSearch, TrialOutsideTheBoundsIsHalvedUntilItLiesInside) {
    struct Case {
        const char* what;
        float step;
        int converged;
        float first;
    };
    const Case cases[] = {{"a step of 2^70", std::ldexp(1.0f, 70), 0, 3.0f},
                          {"an infinite step", INFINITY, 2, 2.0f},
                          {"a step that is not a number", std::nanf(""), 2, 2.0f},
                          {"a step of 0", 0.0f, 2, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneVariable v(c.step);
        EXPECT_EQ(v.call(1.0f), c.first);
        EXPECT_EQ(v.converged, c.converged);
    }
}

// The start on the upper bound of the first variable: after scaling the point is exactly on the
// bound, so no trial along the second axis, and none upward along the first, lies inside.
TEST(RosenbrockSearch, StartOnABoundEnds) {
    const int N = 2;
    Array1<float> X(Bounds{1, N}), G(Bounds{1, N}), H(Bounds{1, N}), AP(Bounds{1, N}), SDX(Bounds{1, N});
    X(1) = 2.0f;
    X(2) = 1.5f;
    G(1) = 1.0f;
    G(2) = 1.0f;
    H(1) = 2.0f;
    H(2) = 3.0f;
    AP(1) = 0.1f;
    AP(2) = 0.1f;
    bool first = true;
    float F = 1.0f;
    bool converged = false;
    int calls = 0;
    for (; calls < 10000 && !converged; ++calls) {
        int stage_end = 0;
        int flag = 0;
        rosenbrock_search_step(N, X, G, H, AP, F, first, SDX, stage_end, flag);
        converged = flag == 2;
        F = 1.0f;  // a flat objective: nothing is ever better
    }
    EXPECT_TRUE(converged);
    EXPECT_LT(calls, 100);
    // The bounds are back in the caller's units, the point returned is the start.
    EXPECT_FLOAT_EQ(G(1), 1.0f);
    EXPECT_FLOAT_EQ(H(1), 2.0f);
    EXPECT_FLOAT_EQ(SDX(1), 2.0f);
    EXPECT_FLOAT_EQ(SDX(2), 1.5f);
}

// A step of zero along the first axis: its trials are failures without an evaluation, the
// direction gets stuck while the second one moves, and a step of 0 reaches the small-step guard.
TEST(RosenbrockSearch, ZeroStepEnds) {
    const Fn f = [](const std::vector<float>& x) {
        return (x[0] - 0.5f) * (x[0] - 0.5f) + (x[1] - 0.7f) * (x[1] - 0.7f);
    };
    const CoreRun run = run_core({0.2f, 0.2f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.1f}, f, 100000);
    EXPECT_TRUE(run.converged);
    EXPECT_TRUE(run.trials_inside);
    // Only the second variable can move on its own; the restart steps (a tenth of the point)
    // set how close it comes before every trial fails.
    EXPECT_NEAR(run.best_x[1], 0.7f, 1.0e-2f);
}

// ---- Rotation ----------------------------------------------------------------------------------

// A(1..N) steps, A(N x J + I) component J of direction I.
Array1<float> table_with_axes(int N, const std::vector<float>& steps) {
    Array1<float> A(Bounds{1, N * (N + 1)});
    for (int I = 1; I <= N; ++I) {
        A(I) = steps[I - 1];
        for (int J = 1; J <= N; ++J) A(N * J + I) = (I == J) ? 1.0f : 0.0f;
    }
    return A;
}

double dot(const Array1<float>& A, int N, int a, int b) {
    double s = 0.0;
    for (int J = 1; J <= N; ++J) s += static_cast<double>(A(N * J + a)) * A(N * J + b);
    return s;
}

void expect_orthonormal(const Array1<float>& A, int N, double tolerance = 1.0e-5) {
    for (int a = 1; a <= N; ++a) {
        for (int b = a; b <= N; ++b) {
            const double d = dot(A, N, a, b);
            ASSERT_TRUE(std::isfinite(d));
            EXPECT_NEAR(d, a == b ? 1.0 : 0.0, tolerance) << "directions " << a << " and " << b;
        }
    }
}

TEST(RosenbrockRotation, HandWorkedThreeAxes) {
    // Axes with progress D = (2, 3, 4): vectors (2,3,4), (0,3,4), (0,0,4). Gram-Schmidt gives
    // (2,3,4)/sqrt(29), (-50,12,16)/sqrt(2900) and (0,-4,3)/5. Old axis 1 is best aligned with new
    // direction 2, old axis 2 (of the rest) with new 3, old axis 3 with new 1.
    const int N = 3;
    Array1<float> A = table_with_axes(N, {0.1f, 0.2f, 0.3f});
    Array1<float> X(Bounds{1, N}), D(Bounds{1, N});
    X.fill(1.0f);
    D(1) = 2.0f;
    D(2) = 3.0f;
    D(3) = 4.0f;
    int rotations = 4;
    rosenbrock_rotate_directions(N, X, A, rotations, D);
    EXPECT_EQ(rotations, 5);
    const double r29 = std::sqrt(29.0), r2900 = std::sqrt(2900.0);
    const double expected[3][3] = {{2 / r29, 3 / r29, 4 / r29}, {-50 / r2900, 12 / r2900, 16 / r2900}, {0, -0.8, 0.6}};
    for (int I = 1; I <= N; ++I)
        for (int J = 1; J <= N; ++J) EXPECT_NEAR(A(N * J + I), expected[I - 1][J - 1], 1.0e-6) << I << "," << J;
    EXPECT_FLOAT_EQ(A(1), 0.3f);
    EXPECT_FLOAT_EQ(A(2), 0.1f);
    EXPECT_FLOAT_EQ(A(3), 0.2f);
}

TEST(RosenbrockRotation, NewDirectionsOrthonormalFirstAlongTheProgress) {
    // Chained rotations from the axes with several progress vectors; each time the first new
    // direction must point along sum D(k) x old direction k. The last progress is almost the same
    // for directions 2 and 3, whose vectors then nearly coincide: single-precision Gram-Schmidt
    // keeps their orthogonality only to about 1e-4.
    const int N = 4;
    Array1<float> A = table_with_axes(N, {0.1f, -0.2f, 0.3f, 0.05f});
    Array1<float> X(Bounds{1, N}), D(Bounds{1, N});
    X.fill(1.0f);
    struct Progress {
        std::vector<float> D;
        double tolerance;
    };
    const std::vector<Progress> progress = {{{0.3f, -1.2f, 0.05f, 2.0f}, 1.0e-5},
                                            {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0e-5},
                                            {{-0.7f, 0.2f, 3.1f, -0.01f}, 1.0e-5},
                                            {{5.0f, 1.0e-3f, 2.0f, 0.4f}, 1.0e-3}};
    int rotations = 0;
    for (const auto& p : progress) {
        for (int k = 1; k <= N; ++k) D(k) = p.D[k - 1];
        std::vector<double> total(N, 0.0);
        for (int k = 1; k <= N; ++k)
            for (int J = 1; J <= N; ++J) total[J - 1] += static_cast<double>(D(k)) * A(N * J + k);
        double len = 0.0;
        for (double t : total) len += t * t;
        len = std::sqrt(len);
        std::vector<float> old_steps;
        for (int I = 1; I <= N; ++I) old_steps.push_back(A(I));

        rosenbrock_rotate_directions(N, X, A, rotations, D);
        expect_orthonormal(A, N, p.tolerance);
        for (int J = 1; J <= N; ++J) EXPECT_NEAR(A(N * J + 1), total[J - 1] / len, 1.0e-5);
        // The step lengths are the old ones, handed on in some order.
        std::vector<float> new_steps;
        for (int I = 1; I <= N; ++I) new_steps.push_back(A(I));
        std::sort(old_steps.begin(), old_steps.end());
        std::sort(new_steps.begin(), new_steps.end());
        EXPECT_EQ(old_steps, new_steps);
    }
    EXPECT_EQ(rotations, 4);
}

// Every new direction is its progress vector divided by its length, however short the part of
// it that the directions before leave. Axes with progress D = (1e-6, 1): vectors (1e-6, 1) and
// (0, 1). The first has the length 1 in 32-bit arithmetic (1 + 1e-12 rounds to 1), so it is the
// direction (1e-6, 1); the second less its projection 1 onto it leaves (-1e-6, 0), a millionth of
// its length, which divided by its length is (-1, 0). Old axis 1 is best aligned with new
// direction 2 (|-1| against 1e-6), so the steps change places.
TEST(RosenbrockRotation, ShortRemainderOfAProgressVectorIsItsDirection) {
    const int N = 2;
    Array1<float> A = table_with_axes(N, {0.1f, 0.2f});
    Array1<float> X(Bounds{1, N}), D(Bounds{1, N});
    X.fill(1.0f);
    D(1) = 1.0e-6f;
    D(2) = 1.0f;
    int rotations = 0;
    rosenbrock_rotate_directions(N, X, A, rotations, D);
    EXPECT_EQ(A(N * 1 + 1), 1.0e-6f);
    EXPECT_EQ(A(N * 2 + 1), 1.0f);
    EXPECT_NEAR(A(N * 1 + 2), -1.0f, 1.0e-6f);
    EXPECT_EQ(A(N * 2 + 2), 0.0f);
    EXPECT_EQ(A(1), 0.2f);
    EXPECT_EQ(A(2), 0.1f);
}

// Progress of exactly 0 in some directions makes progress vectors coincide or vanish: the
// directions stay finite and orthonormal (a vector without a length keeps an old direction).
TEST(RosenbrockRotation, ZeroProgressKeepsUsableDirections) {
    const std::vector<std::vector<float>> cases = {
        {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        const int N = 3;
        Array1<float> A = table_with_axes(N, {0.1f, 0.2f, 0.3f});
        Array1<float> X(Bounds{1, N}), D(Bounds{1, N});
        X.fill(1.0f);
        for (int k = 1; k <= N; ++k) D(k) = c[k - 1];
        int rotations = 0;
        rosenbrock_rotate_directions(N, X, A, rotations, D);
        SCOPED_TRACE(::testing::Message() << "D = " << c[0] << " " << c[1] << " " << c[2]);
        expect_orthonormal(A, N);
    }
}

TEST(RosenbrockRotation, SmallStepsEnlargedZeroStepLeftAlone) {
    // |X(I)| > 1e8 |A(I)| enlarges A(I) by 1e4 until it no longer holds; a step of 0 cannot be
    // enlarged and stays 0 (the guard would never end on it).
    const int N = 2;
    Array1<float> A = table_with_axes(N, {1.0e-9f, 0.0f});
    Array1<float> X(Bounds{1, N}), D(Bounds{1, N});
    X(1) = 1.0f;
    X(2) = 1.0f;
    D(1) = 1.0f;
    D(2) = 1.0e-3f;
    int rotations = 0;
    rosenbrock_rotate_directions(N, X, A, rotations, D);
    // 1 > 1e8 x 1e-9 enlarges once to 1e-5; 1 > 1e8 x 1e-5 no longer holds. Direction 1 (the
    // progress is almost all along axis 1) keeps the step.
    EXPECT_NEAR(A(1), 1.0e-5f, 1.0e-11f);
    EXPECT_EQ(A(2), 0.0f);
}

TEST(RosenbrockRotation, PickLargestTakesTheLowestIndexOnTies) {
    const int N = 4;
    Array1<float> SIZ(Bounds{1, N});
    Array1<int> ISTORE(Bounds{1, N});
    SIZ(1) = 0.5f;
    SIZ(2) = -0.7f;
    SIZ(3) = 0.7f;
    SIZ(4) = 0.2f;
    std::vector<int> order;
    for (int n = 0; n < N; ++n) {
        int best = 0;
        rosenbrock_pick_largest(SIZ, N, ISTORE, best);
        order.push_back(best);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 4}));
    for (int j = 1; j <= N; ++j) EXPECT_EQ(ISTORE(j), 1);

    // Marked indices are passed over, also when they hold the largest value.
    ISTORE.fill(0);
    ISTORE(2) = 1;
    SIZ(1) = 0.0f;
    SIZ(3) = 0.0f;
    SIZ(4) = 0.0f;
    int best = 0;
    rosenbrock_pick_largest(SIZ, N, ISTORE, best);
    EXPECT_EQ(best, 1);
}

// ---- Scaling -----------------------------------------------------------------------------------

TEST(RosenbrockScaling, UnscaleAndRescale) {
    const int N = 2;
    Array1<float> X(Bounds{1, N}), SX(Bounds{1, N}), G(Bounds{1, N}), H(Bounds{1, N});
    X(1) = 2.0f;
    X(2) = 4.0f;
    G(1) = 1.0f;
    G(2) = 1.0f;
    H(1) = 3.0f;
    H(2) = 8.0f;
    rosenbrock_unscale(N, X, SX, G, H);
    EXPECT_EQ(X(1), 1.0f);
    EXPECT_EQ(X(2), 1.0f);
    EXPECT_EQ(SX(1), 2.0f);
    EXPECT_EQ(SX(2), 4.0f);
    EXPECT_EQ(G(1), 0.5f);
    EXPECT_EQ(H(1), 1.5f);
    EXPECT_EQ(G(2), 0.25f);
    EXPECT_EQ(H(2), 2.0f);
    X(1) = 1.25f;
    rosenbrock_rescale(N, X, SX, G, H);
    EXPECT_EQ(X(1), 2.5f);
    EXPECT_EQ(X(2), 4.0f);
    EXPECT_EQ(G(1), 1.0f);
    EXPECT_EQ(H(2), 8.0f);
}

}  // namespace
}  // namespace talven
