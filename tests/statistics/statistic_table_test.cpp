// The 21 statistics of one subbasin, computed by the evaluation of the default objective table,
// on small series whose values are worked out by hand from the formulas of each statistic.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "statistics/compute_statistics.hpp"
#include "statistics/evaluation_fixture.hpp"

using namespace talven;
using talven::test::close_to;
using talven::test::INF;
using talven::test::NaN;

namespace {

enum class Window { All, NoMonth, EndBeforeStart };

struct StatCase {
    const char* what;
    std::vector<float> obs;
    std::vector<float> sim;
    Window window;
    // NSE KGE CORR ALPHA BETA GAMMA KGEadj MSE ABSERR BIAS MSIM MOBS SIGSIM SIGOBS MAXPOS MAXNEG
    // ABSMAX PDIFF ACERR NSC SUMERR
    std::array<double, 21> value;
};

const double SD1234 = std::sqrt(1.25);  // population standard deviation of 1, 2, 3, 4

const StatCase CASES[] = {
    // Perfect fit: every efficiency and ratio 1, every error 0; the error has no spread, so its
    // autocorrelation is undefined. A window of 4 steps holds one peak only (the radius is 48
    // steps), its own mean: PDIFF is 1 - 0/0, undefined, where the peak is matched exactly, and
    // minus infinity in every other case below with an evaluated step.
    {"perfect fit", {1, 2, 3, 4}, {1, 2, 3, 4}, Window::All,
     {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 2.5, 2.5, SD1234, SD1234, 0, 0, 0, NaN, NaN, 0, 0}},
    // Constant offset +1: NSE 1 - 4/5; beta 3.5/2.5 = 1.4; KGE 1 - sqrt(0.16);
    // gamma = 2.5/3.5; KGEadj 1 - sqrt(0.4^2 + (1/1.4 - 1)^2); cumulative error 4.
    {"constant offset", {1, 2, 3, 4}, {2, 3, 4, 5}, Window::All,
     {0.2, 0.6, 1, 1, 1.4, 2.5 / 3.5, 1 - std::sqrt(0.16 + (1 / 1.4 - 1) * (1 / 1.4 - 1)), 1, 1, 1, 3.5, 2.5, SD1234,
      SD1234, 1, 0, 1, -INF, NaN, 0, 4}},
    // Simulation twice the observation: errors 1, 2, 3, 4; NSE 1 - 30/5; KGE 1 - sqrt(2);
    // KGEadj 0; the lag-1 pairs of errors (2,1), (3,2), (4,3) correlate perfectly.
    {"scaled series", {1, 2, 3, 4}, {2, 4, 6, 8}, Window::All,
     {-5, 1 - std::sqrt(2.0), 1, 2, 2, 1, 0, 7.5, 2.5, 2.5, 5, 2.5, 2 * SD1234, SD1234, 4, 0, 4, -INF, 1, 0, 10}},
    // Missing observations (-1, -5) drop out below the lower threshold 0: evaluated are
    // obs 1, 2, 3 against sim 1, 2, 4 (errors 0, 0, 1). NSE 1 - 1/2; r = 3 / sqrt(14/3 * 2);
    // alpha = sqrt(14/9) / sqrt(2/3); beta = 7/6; gamma = alpha / beta. No lag-1 pair has
    // an error with spread (one pair only).
    {"missing observations", {1, -1, 2, 3, -5}, {1, 7, 2, 4, 0}, Window::All,
     {0.5, 0.446479133, 3 / std::sqrt(28.0 / 3), std::sqrt(7.0 / 3), 7.0 / 6, std::sqrt(7.0 / 3) / (7.0 / 6),
      0.648185402, 1.0 / 3, 1.0 / 3, 1.0 / 3, 7.0 / 3, 2, std::sqrt(14.0 / 9), std::sqrt(2.0 / 3), 1, 0, 1, -INF, NaN, 0,
      1}},
    // No evaluated step (no month chosen): every mean-based value undefined, the extremes 0.
    {"no evaluated month", {1, 2, 3, 4}, {2, 3, 5, 4}, Window::NoMonth,
     {NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, 0, 0, 0, NaN, NaN, 0, 0}},
    {"first step after last step", {1, 2, 3, 4}, {2, 3, 5, 4}, Window::EndBeforeStart,
     {NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, 0, 0, 0, NaN, NaN, 0, 0}},
    // Observations without spread: NSE divides by 0 (minus infinity), the correlation and so both
    // Kling-Gupta values are undefined, the spread ratios infinite. Errors -1, 1, -1, 1: three
    // sign changes, lag-1 autocorrelation -1, largest cumulative error -1 (reached first).
    {"observations without spread", {2, 2, 2, 2}, {1, 3, 1, 3}, Window::All,
     {-INF, NaN, NaN, INF, 1, INF, NaN, 1, 1, 0, 2, 2, 1, 0, 1, -1, 1, -INF, -1, 3, -1}},
    // Simulation without spread: correlation and Kling-Gupta values undefined, alpha 0. Errors
    // 1.5, 0.5, -0.5, -1.5: the lag-1 pairs fall on a line (correlation 1), one sign change,
    // cumulative errors 1.5, 2, 1.5, 0.
    {"simulation without spread", {1, 2, 3, 4}, {2.5f, 2.5f, 2.5f, 2.5f}, Window::All,
     {0, NaN, NaN, 0, 1, 0, NaN, 1.25, 1, 0, 2.5, 2.5, 0, SD1234, 1.5, -1.5, 1.5, -INF, 1, 1, 2}},
    // Errors 1, -1, 2, 0, -3: MSE 15/5, ABSERR 7/5, BIAS -1/5, two sign changes (2 -> 0 and
    // 0 -> -3 do not count), cumulative errors 1, 0, 2, 2, -1.
    {"error series", {10, 20, 30, 40, 50}, {11, 19, 32, 40, 47}, Window::All,
     {1 - 15.0 / 1000, 0.934717746, 0.994325464, 0.935307436, 29.8 / 30, 0.941584667, 0.940932277, 3, 1.4, -0.2, 29.8,
      30, 13.2272446, std::sqrt(200.0), 2, -3, 3, -INF, -0.248069469, 2, 2}},
};

// Transformation code of every statistic, as the catalogue gives it.
constexpr int CODE[21] = {2, 2, 2, 4, 4, 4, 2, 1, 1, 3, 1, 1, 1, 1, 1, 3, 1, 2, 3, 2, 3};

double transformed(double v, int code) {
    switch (code) {
        case 1: return v;
        case 2: return -v;
        case 3: return std::fabs(v);
        default: return std::fabs(v - 1);
    }
}

}  // namespace

TEST(StatisticTable, AllStatisticsOnHandComputedSeries) {
    for (const StatCase& c : CASES) {
        SCOPED_TRACE(c.what);
        test::set_up_basin(1, static_cast<int>(c.obs.size()));
        test::set_series(1, c.obs, c.sim);
        for (int k = 1; k <= OF_NUM; ++k) {
            if (c.window == Window::NoMonth)
                for (int m = 1; m <= 12; ++m) OF_MON(k, m) = 0;
            if (c.window == Window::EndBeforeStart) {
                OF_ISPEC(k, 3) = 3;
                OF_ISPEC(k, 4) = 2;
            }
        }
        compute_statistics();
        transform_statistics();
        for (int s = 1; s <= 21; ++s) {
            EXPECT_TRUE(close_to(OF_VAL(s), c.value[s - 1])) << "statistic " << s << " " << STAT_NAME(s).str();
            EXPECT_TRUE(close_to(OF_TRA(s), transformed(c.value[s - 1], CODE[s - 1])))
                << "transformed statistic " << s << " " << STAT_NAME(s).str();
        }
    }
}

TEST(StatisticTable, CatalogueRows) {
    init_statistics_table();
    init_statistics_table();  // a second call leaves the same catalogue
    EXPECT_EQ(STAT_NUM, 21);
    const char* names[21] = {"NSE",    "KGE",    "CORR",   "ALPHA",  "BETA",   "GAMMA", "KGEadj",
                             "MSE",    "ABSERR", "BIAS",   "MSIM",   "MOBS",   "SIGSIM", "SIGOBS",
                             "MAXPOS", "MAXNEG", "ABSMAX", "PDIFF",  "ACERR",  "NSC",   "SUMERR"};
    for (int s = 1; s <= 21; ++s) {
        EXPECT_EQ(STAT_NAME(s), names[s - 1]) << s;
        EXPECT_EQ(STAT_OPER(s), CODE[s - 1]) << s;
    }
    EXPECT_EQ(std::string(STAT_NAME(3).padded()), "CORR  ");
    EXPECT_EQ(STAT_DESC(11).str(), "mean Qsim (not suitable for optimization)");
    EXPECT_EQ(STAT_DESC(21).str(), "largest value of cumulative sum of error");
    EXPECT_EQ(STAT_DESC(18).padded().size(), 50u);
    EXPECT_TRUE(STAT_NAME(22).blank());
    EXPECT_EQ(STAT_OPER(22), 0);
}
