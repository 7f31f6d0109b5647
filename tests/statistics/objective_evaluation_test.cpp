// Evaluation of the objective table: which steps are evaluated, agreement with the published
// formulas on random series, the transformation, the weighted combination and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "e2e/run_program.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/evaluation_fixture.hpp"

using namespace talven;
using talven::test::close_to;
using talven::test::INF;
using talven::test::NaN;

namespace {

constexpr int NSE = 1, KGE = 2, CORR = 3, KGEADJ = 7, MSE = 8, ABSERR = 9, BIAS = 10, MSIM = 11, MOBS = 12,
              MAXPOS = 15, ACERR = 19;

// Objective k of subbasin 1 after set_up_basin(1, n): statistic k.
void for_all_objectives(void (*change)(int k)) {
    for (int k = 1; k <= OF_NUM; ++k) change(k);
}

}  // namespace

TEST(ObjectiveEvaluation, ThresholdsDecideOnTheObservedDischarge) {
    struct Case {
        const char* what;
        float lower, upper;
        double mobs;
    };
    // Observations -1 (missing), 0, 99999, 99999.5 and 5; both thresholds are inclusive.
    const Case cases[] = {
        {"default thresholds", 0.0f, 99999.0f, (0 + 99999 + 5) / 3.0},
        {"negative lower threshold takes the missing value", -10.0f, 99999.0f, (-1 + 0 + 99999 + 5) / 4.0},
        {"upper threshold 5", 0.0f, 5.0f, (0 + 5) / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::set_up_basin(1, 5);
        test::set_series(1, {-1, 0, 99999, 99999.5f, 5}, {1, 1, 1, 1, 1});
        for (int k = 1; k <= OF_NUM; ++k) {
            OF_RSPEC(k, 1) = c.lower;
            OF_RSPEC(k, 2) = c.upper;
        }
        compute_statistics();
        EXPECT_TRUE(close_to(OF_VAL(MOBS), c.mobs, 1e-6));
    }
}

// Only observations use negative values as missing markers: a negative simulated discharge (a
// water body whose evaporation exceeds its input) is a value like any other and is evaluated.
TEST(ObjectiveEvaluation, NegativeSimulatedDischargeIsEvaluated) {
    test::set_up_basin(1, 4);
    test::set_series(1, {2, 4, 6, 8}, {-0.5f, 4, 6, 8});
    compute_statistics();
    EXPECT_TRUE(close_to(OF_VAL(MSIM), (-0.5 + 4 + 6 + 8) / 4.0, 1e-6));
    EXPECT_TRUE(close_to(OF_VAL(MOBS), 5.0, 1e-6));
}

TEST(ObjectiveEvaluation, LogarithmFlagAndMonths) {
    // Observed 0.5, 2, 4, 8 and simulated 1, 0, 4, 8 with the lower threshold 1.0: the threshold
    // leaves out step 1 (observation below 1 m3/s, although its logarithm would be below 0 too),
    // with logarithms step 2 drops out as well (simulated 0).
    test::set_up_basin(1, 4);
    test::set_series(1, {0.5f, 2, 4, 8}, {1, 0, 4, 8});
    for_all_objectives([](int k) {
        OF_RSPEC(k, 1) = 1.0f;
        OF_ISPEC(k, 5) = 1;
    });
    compute_statistics();
    const double mean_log = (std::log(4.0) + std::log(8.0)) / 2;
    EXPECT_TRUE(close_to(OF_VAL(MOBS), mean_log));
    EXPECT_TRUE(close_to(OF_VAL(MSIM), mean_log));
    EXPECT_TRUE(close_to(OF_VAL(MSE), 0.0));

    // Flag 2 is no logarithm: steps 2, 3 and 4 are compared as discharges.
    for_all_objectives([](int k) { OF_ISPEC(k, 5) = 2; });
    compute_statistics();
    EXPECT_TRUE(close_to(OF_VAL(MOBS), 14.0 / 3));
    EXPECT_TRUE(close_to(OF_VAL(MSIM), 4.0));

    // Only July: steps in June, July, July, August.
    test::set_up_basin(1, 4);
    test::set_series(1, {1, 2, 3, 4}, {1, 2, 3, 4});
    NMONTH(1) = 6;
    NMONTH(2) = 7;
    NMONTH(3) = 7;
    NMONTH(4) = 8;
    for_all_objectives([](int k) {
        for (int m = 1; m <= 12; ++m) OF_MON(k, m) = m == 7 ? 1 : 0;
    });
    compute_statistics();
    EXPECT_TRUE(close_to(OF_VAL(MOBS), 2.5));
}

TEST(ObjectiveEvaluation, WindowsAndSubbasinsStayInsideTheSeries) {
    test::set_up_basin(2, 4);
    test::set_series(1, {1, 2, 3, 4}, {2, 2, 2, 2});
    QOBS_T(1, 5) = 1000.0f;  // beyond IDAY: never part of a window
    // A window reaching below step 1 and beyond IDAY is cut to 1..IDAY.
    for_all_objectives([](int k) {
        OF_ISPEC(k, 3) = -5;
        OF_ISPEC(k, 4) = 100;
    });
    compute_statistics();
    EXPECT_TRUE(close_to(OF_VAL(MOBS), 2.5));

    // Objectives of a subbasin outside 1..NB_COUNT have no evaluated step.
    for (int nb : {0, 3, 16, 17, -2147483647}) {
        SCOPED_TRACE(nb);
        for_all_objectives([](int k) { OF_ISPEC(k, 3) = 1; });
        for (int k = 1; k <= 21; ++k) OF_ISPEC(k, 2) = nb;
        compute_statistics();
        EXPECT_TRUE(std::isnan(OF_VAL(MOBS)));
        EXPECT_EQ(OF_VAL(MAXPOS), 0.0f);
    }

    // Lags far outside the window give no pair; a negative lag pairs the same steps as its
    // positive counterpart.
    test::set_up_basin(1, 6);
    test::set_series(1, {1, 2, 3, 4, 5, 6}, {2, 1, 5, 3, 4, 9});
    OF_ISPEC(ACERR, 6) = 2147483647;
    compute_statistics();
    EXPECT_TRUE(std::isnan(OF_VAL(ACERR)));
    OF_ISPEC(ACERR, 6) = -2147483647 - 1;
    compute_statistics();
    EXPECT_TRUE(std::isnan(OF_VAL(ACERR)));
    OF_ISPEC(ACERR, 6) = 1;
    compute_statistics();
    const float lag_plus = OF_VAL(ACERR);
    OF_ISPEC(ACERR, 6) = -1;
    compute_statistics();
    EXPECT_EQ(OF_VAL(ACERR), lag_plus);
    // Errors 1, -1, 2, -1, -1, 3 at lag 1: pairs (e2,e1) .. (e6,e5); deviations from the pair
    // means 0.4 and 0 give S_ab = -7, S_aa = 15.2, S_bb = 8.
    EXPECT_TRUE(close_to(lag_plus, -7 / std::sqrt(15.2 * 8), 1e-5));
    // Lag 0 pairs every error with itself.
    OF_ISPEC(ACERR, 6) = 0;
    compute_statistics();
    EXPECT_TRUE(close_to(OF_VAL(ACERR), 1.0));
}

TEST(ObjectiveEvaluation, SettingsChangeBetweenObjectivesAndRuns) {
    // Consecutive objectives with different settings each see their own steps, and a new model
    // run (changed simulation) gives new values.
    test::set_up_basin(1, 4);
    test::set_series(1, {1, 2, 3, 4}, {1, 2, 3, 4});
    NMONTH(3) = 7;
    OF_NUM = 4;
    for (int k = 1; k <= 4; ++k) OF_ISPEC(k, 1) = MSIM;
    for (int m = 1; m <= 12; ++m) OF_MON(2, m) = m == 7 ? 1 : 0;
    OF_ISPEC(4, 5) = 1;
    compute_statistics();
    EXPECT_TRUE(close_to(OF_VAL(1), 2.5));
    EXPECT_TRUE(close_to(OF_VAL(2), 3.0));
    EXPECT_TRUE(close_to(OF_VAL(3), 2.5));
    EXPECT_TRUE(close_to(OF_VAL(4), (std::log(2.0) + std::log(3.0) + std::log(4.0)) / 4));
    test::set_series(1, {}, {2, 3, 4, 5});
    compute_statistics();
    EXPECT_TRUE(close_to(OF_VAL(1), 3.5));
    EXPECT_TRUE(close_to(OF_VAL(2), 4.0));
}

TEST(ObjectiveEvaluation, RandomSeriesAgreeWithPublishedFormulas) {
    const int n = 3000;
    std::mt19937 rng(20240203);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int take_log = 0; take_log <= 1; ++take_log) {
        SCOPED_TRACE(take_log ? "logarithms" : "discharges");
        test::set_up_basin(1, n);
        std::vector<double> o(n + 1), s(n + 1);
        std::vector<bool> used(n + 1);
        for (int t = 1; t <= n; ++t) {
            NMONTH(t) = 1 + (t / 30) % 12;
            const double q = std::exp(1.5 + normal(rng));
            QOBS_T(1, t) = uniform(rng) < 0.05 ? -1.0f : static_cast<float>(q);
            QSIM_T(1, t) = uniform(rng) < 0.02 ? 0.0f : static_cast<float>(q * (0.7 + 0.6 * uniform(rng)) + 0.3);
            o[t] = QOBS_T(1, t);
            s[t] = QSIM_T(1, t);
            used[t] = o[t] >= 0.0 && NMONTH(t) != 2 && NMONTH(t) != 3;
            if (take_log) {
                used[t] = used[t] && o[t] > 0.0 && s[t] > 0.0;
                if (used[t]) {
                    o[t] = std::log(o[t]);
                    s[t] = std::log(s[t]);
                }
            }
        }
        for_all_objectives([](int k) {
            OF_MON(k, 2) = 0;
            OF_MON(k, 3) = 0;
        });
        for (int k = 1; k <= OF_NUM; ++k) OF_ISPEC(k, 5) = take_log;
        compute_statistics();

        // Textbook forms: Nash and Sutcliffe (1970), Gupta et al. (2009), Kling et al. (2012),
        // Pearson correlation, mean squared / absolute / signed error of sim - obs.
        double m = 0, so = 0, ss = 0;
        for (int t = 1; t <= n; ++t)
            if (used[t]) {
                ++m;
                so += o[t];
                ss += s[t];
            }
        const double mo = so / m, ms = ss / m;
        double vo = 0, vs = 0, cov = 0, se2 = 0, sae = 0, se = 0;
        for (int t = 1; t <= n; ++t)
            if (used[t]) {
                vo += (o[t] - mo) * (o[t] - mo);
                vs += (s[t] - ms) * (s[t] - ms);
                cov += (o[t] - mo) * (s[t] - ms);
                se2 += (s[t] - o[t]) * (s[t] - o[t]);
                sae += std::fabs(s[t] - o[t]);
                se += s[t] - o[t];
            }
        const double r = cov / std::sqrt(vo * vs);
        const double alpha = std::sqrt(vs / m) / std::sqrt(vo / m);
        const double beta = ms / mo;
        const double gamma = (std::sqrt(vs / m) / ms) / (std::sqrt(vo / m) / mo);
        const double tol = 1e-4;
        EXPECT_TRUE(close_to(OF_VAL(NSE), 1 - se2 / vo, tol));
        EXPECT_TRUE(close_to(OF_VAL(CORR), r, tol));
        const double kge = 1 - std::sqrt((r - 1) * (r - 1) + (alpha - 1) * (alpha - 1) + (beta - 1) * (beta - 1));
        const double kge_prime = 1 - std::sqrt((r - 1) * (r - 1) + (beta - 1) * (beta - 1) + (gamma - 1) * (gamma - 1));
        EXPECT_TRUE(close_to(OF_VAL(KGE), kge, tol));
        EXPECT_TRUE(close_to(OF_VAL(KGEADJ), kge_prime, tol));
        EXPECT_TRUE(close_to(OF_VAL(MSE), se2 / m, tol));
        EXPECT_TRUE(close_to(OF_VAL(ABSERR), sae / m, tol));
        EXPECT_TRUE(close_to(OF_VAL(BIAS), se / m, 1e-3));
        EXPECT_TRUE(close_to(OF_VAL(MOBS), mo, tol));
    }
}

// The largest discharge the inflow files can bring: 16 series of each file at 1e15 m3/s meeting in
// one zone, 3.2e16 m3/s. Over the longest period (50000 steps), against observations of the same
// size, every statistic of the default table is still a finite number: the sums of squared errors
// (about 50000 x 1e33) stay below the largest 32-bit value.
TEST(ObjectiveEvaluation, TheLargestInflowKeepsEveryStatisticFinite) {
    talven::test::set_up_basin(1, MAXND);
    const float largest = 32.0f * 1e15f;
    for (int nd = 1; nd <= MAXND; ++nd) {
        const bool high = nd % 7 < 3;
        QSIM_T(1, nd) = high ? largest : 1.0f;
        QOBS_T(1, nd) = high ? 1.0f : largest;
    }
    for (int k = 1; k <= OF_NUM; ++k) OF_RSPEC(k, 2) = 1e38f;  // every step evaluated
    compute_statistics();
    for (int k = 1; k <= OF_NUM; ++k) EXPECT_TRUE(std::isfinite(OF_VAL(k))) << "objective " << k << ": " << OF_VAL(k);
}

TEST(ObjectiveTransformation, CodesAndCombination) {
    test::set_up_basin(1, 4);
    struct Case {
        int statistic;
        float value;
        float minimised;
    };
    const Case cases[] = {{1, 0.8f, -0.8f}, {10, -0.25f, 0.25f}, {4, 0.75f, 0.25f}, {5, 1.5f, 0.5f},
                          {20, 12.0f, -12.0f}, {8, 3.0f, 3.0f}, {16, -2.0f, 2.0f}, {2, -INFINITY, INFINITY}};
    OF_NUM = static_cast<int>(std::size(cases));
    for (int k = 1; k <= OF_NUM; ++k) {
        OF_ISPEC(k, 1) = cases[k - 1].statistic;
        OF_VAL(k) = cases[k - 1].value;
    }
    transform_statistics();
    for (int k = 1; k <= OF_NUM; ++k) EXPECT_EQ(OF_TRA(k), cases[k - 1].minimised) << k;

    struct Combination {
        const char* what;
        std::vector<float> tra, weight;
        double combined;
    };
    const Combination combinations[] = {
        {"weighted sum", {1.0f, 3.0f, 4.0f}, {2.0f, 1.0f, 0.5f}, 7.0},
        {"undefined value with weight 0 is left out", {1.0f, NAN, 4.0f}, {2.0f, 0.0f, 0.5f}, 4.0},
        {"undefined value that counts", {1.0f, NAN, 4.0f}, {2.0f, 5.0f, 0.5f}, NaN},
        {"infinite value", {1.0f, INFINITY}, {1.0f, 1.0f}, INF},
        {"infinite value with weight 0", {1.0f, INFINITY}, {1.0f, 0.0f}, NaN},
        {"no objective", {}, {}, 0.0},
    };
    for (const Combination& c : combinations) {
        SCOPED_TRACE(c.what);
        OF_NUM = static_cast<int>(c.tra.size());
        for (int k = 1; k <= OF_NUM; ++k) {
            OF_TRA(k) = c.tra[k - 1];
            OF_RSPEC(k, 3) = c.weight[k - 1];
        }
        OFC_NEW = -1.0f;
        combine_objectives();
        EXPECT_TRUE(close_to(OFC_NEW, c.combined, 1e-7));
    }
}

TEST(ObjectiveEvaluationDeathTest, InvalidStatisticNumberStops) {
    const auto dir = talven::testing::scratch_folder("bad-statistic");
    const std::string out = (dir / "console.txt").string();
    for (int bad : {22, 0}) {
        test::set_up_basin(1, 4);
        OF_ISPEC(5, 1) = bad;
        EXPECT_EXIT(
            {
                std::freopen(out.c_str(), "w", stdout);
                console_use_input_text("\n");
                compute_statistics();
            },
            ::testing::ExitedWithCode(1), "ERROR: Regarding the calc of the objective function!");
        EXPECT_EQ(talven::testing::read_file(out),
                  " ERROR: Regarding the calc of the objective function!\n of_ispec could not be found\n"
                  " Press Key to end program\n");
    }
}

TEST(ObjectiveEvaluationDeathTest, InvalidTransformationCodeStops) {
    const auto dir = talven::testing::scratch_folder("bad-code");
    const std::string out = (dir / "console.txt").string();
    test::set_up_basin(1, 4);
    OF_ISPEC(3, 1) = 22;  // the empty catalogue slot has no transformation code
    EXPECT_EXIT(
        {
            std::freopen(out.c_str(), "w", stdout);
            console_use_input_text("\n");
            transform_statistics();
        },
        ::testing::ExitedWithCode(1), "ERROR: Impossible operator to transform statistic!");
    EXPECT_EQ(talven::testing::read_file(out), "");
}
