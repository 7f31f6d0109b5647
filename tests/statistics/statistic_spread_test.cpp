// The correlation-based statistics of a series without spread: CORR, and so both Kling-Gupta
// efficiencies, are undefined when the observed or the simulated values are all equal, and the
// autocorrelation of the error when the errors are, whatever the rounding of their 32-bit means
// (48 values of 0.889 give a mean one unit in the last place off, and deviations that are not 0).
// Series with spread keep their values, compared with a 64-bit computation of the same formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "control/indexed_array.hpp"
#include "statistics/evaluation_fixture.hpp"
#include "statistics/statistic_formulas.hpp"

using namespace talven;
using talven::test::close_to;
using talven::test::NaN;

namespace {

// The statistics of one pair of series, each over every step (ACERR with lag 1).
struct Statistics {
    double corr, kge, kge_adjusted, acerr;
};

// The 64-bit reference: population moments, the correlation NaN where a sum of squared
// deviations is 0.
double mean_of(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v;
    return s / static_cast<double>(x.size());
}

double correlation_of(const std::vector<double>& x, const std::vector<double>& y) {
    const double mx = mean_of(x), my = mean_of(y);
    double sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    return sxx == 0 || syy == 0 ? NaN : sxy / std::sqrt(sxx * syy);
}

double deviation_of(const std::vector<double>& x) {
    const double m = mean_of(x);
    double v = 0;
    for (double a : x) v += (a - m) * (a - m);
    return std::sqrt(v / static_cast<double>(x.size()));
}

Statistics reference(const std::vector<float>& obs, const std::vector<float>& sim) {
    const std::vector<double> o(obs.begin(), obs.end()), s(sim.begin(), sim.end());
    const double r = correlation_of(s, o);
    const double alpha = deviation_of(s) / deviation_of(o);
    const double beta = mean_of(s) / mean_of(o);
    const double gamma = alpha / beta;
    std::vector<double> later, earlier;  // the errors at the lag-1 pairs' steps
    for (std::size_t t = 1; t < o.size(); ++t) {
        later.push_back(s[t] - o[t]);
        earlier.push_back(s[t - 1] - o[t - 1]);
    }
    const auto kge_of = [r](double a, double b) {
        return 1 - std::sqrt((r - 1) * (r - 1) + (a - 1) * (a - 1) + (b - 1) * (b - 1));
    };
    return {r, kge_of(alpha, beta), kge_of(beta, gamma), correlation_of(later, earlier)};
}

Statistics computed(const std::vector<float>& obs, const std::vector<float>& sim) {
    const int n = static_cast<int>(obs.size());
    Array1<float> XOBS(Bounds{1, n}), XSIM(Bounds{1, n});
    Array1<int> EVAL(Bounds{1, n});
    for (int t = 1; t <= n; ++t) {
        XOBS(t) = obs[static_cast<std::size_t>(t - 1)];
        XSIM(t) = sim[static_cast<std::size_t>(t - 1)];
        EVAL(t) = 1;
    }
    return {stat_correlation(XSIM, XOBS, 1, n, EVAL), stat_kge(XSIM, XOBS, 1, n, EVAL),
            stat_kge_adjusted(XSIM, XOBS, 1, n, EVAL), stat_error_autocorrelation(XSIM, XOBS, 1, n, EVAL, 1)};
}

std::vector<float> series(int n, const std::function<float(int)>& value) {
    std::vector<float> x;
    for (int t = 1; t <= n; ++t) x.push_back(value(t));
    return x;
}

std::vector<float> constant(int n, float v) {
    return series(n, [v](int) { return v; });
}

// Values with spread around v: v, 1.1 v, 1.2 v, 0.9 v, 1.3 v, then again.
std::vector<float> around(int n, float v) {
    return series(n, [v](int t) { return v * (1.0f + 0.1f * static_cast<float>((t * 3) % 5 - 1)); });
}

enum class Spreadless { None, Observed, Simulated, Both };

struct SpreadCase {
    const char* what;
    std::vector<float> obs;
    std::vector<float> sim;
    Spreadless without_spread;
};

}  // namespace

TEST(StatisticSpread, CorrelationsOfSeriesWithoutSpreadAreUndefined) {
    const float third = 1.0f / 3.0f;
    const SpreadCase cases[] = {
        {"observed 0.889 at 48 steps", constant(48, 0.889f), around(48, 0.889f), Spreadless::Observed},
        {"simulated 0.889 at 48 steps", around(48, 0.889f), constant(48, 0.889f), Spreadless::Simulated},
        {"both 0.889 at 48 steps", constant(48, 0.889f), constant(48, 0.889f), Spreadless::Both},
        {"observed 0.1", constant(48, 0.1f), around(48, 2.0f), Spreadless::Observed},
        {"simulated 0.1", around(48, 0.3f), constant(48, 0.1f), Spreadless::Simulated},
        {"both 0.1", constant(48, 0.1f), constant(48, 0.1f), Spreadless::Both},
        {"observed 1/3", constant(48, third), around(48, third), Spreadless::Observed},
        {"simulated 1/3", around(48, 0.5f), constant(48, third), Spreadless::Simulated},
        {"both 1/3, simulated 0.1", constant(48, third), constant(48, 0.1f), Spreadless::Both},
        {"both 0.1 at 10 steps", constant(10, 0.1f), constant(10, 0.1f), Spreadless::Both},
        {"both 1/3 at 1000 steps, simulated 0.889", constant(1000, third), constant(1000, 0.889f), Spreadless::Both},
        // Spread in both series, down to a single value that differs: values as before.
        {"spread", around(48, 0.889f), around(48, 0.3f), Spreadless::None},
        {"spread, simulated in steps of 0.01", around(48, 0.889f),
         series(48, [](int t) { return 0.5f + 0.01f * static_cast<float>(t % 7); }), Spreadless::None},
        {"one observed value of 48 differs", series(48, [](int t) { return t == 17 ? 0.9f : 0.889f; }),
         around(48, 0.889f), Spreadless::None},
        {"one simulated value of 48 differs", around(48, third),
         series(48, [](int t) { return t == 30 ? 0.11f : 0.1f; }), Spreadless::None},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Statistics got = computed(c.obs, c.sim);
        const Statistics want = reference(c.obs, c.sim);
        if (c.without_spread == Spreadless::None) {
            EXPECT_TRUE(close_to(got.corr, want.corr, 1e-4)) << "CORR";
            EXPECT_TRUE(close_to(got.kge, want.kge, 1e-4)) << "KGE";
            EXPECT_TRUE(close_to(got.kge_adjusted, want.kge_adjusted, 1e-4)) << "KGEadj";
        } else {
            EXPECT_TRUE(std::isnan(got.corr)) << "CORR " << got.corr;
            EXPECT_TRUE(std::isnan(got.kge)) << "KGE " << got.kge;
            EXPECT_TRUE(std::isnan(got.kge_adjusted)) << "KGEadj " << got.kge_adjusted;
        }
        // The errors have no spread where both series have none; else the autocorrelation of the
        // error is defined.
        if (c.without_spread == Spreadless::Both) {
            EXPECT_TRUE(std::isnan(got.acerr)) << "ACERR " << got.acerr;
        } else {
            EXPECT_TRUE(close_to(got.acerr, want.acerr, 1e-4)) << "ACERR";
        }
    }
}
