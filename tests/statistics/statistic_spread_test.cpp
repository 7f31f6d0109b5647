// The statistics of a series without spread. A series whose evaluated values are all equal
// deviates by exactly 0 from its mean, whatever the rounding of its 32-bit mean (48 values of
// 0.889 give a mean one unit in the last place off, and deviations that are not 0): its standard
// deviation is 0, so observations without spread give NSE minus infinity and ALPHA and GAMMA
// infinity, as observations of 10.0 (whose mean is exact) do; CORR, and so both Kling-Gupta
// efficiencies, are undefined when either series has no spread, and the autocorrelation of the
// error when the errors have none. Series with spread keep their values, compared with a 64-bit
// computation of the same formulas. Every value comes from the evaluation of the default
// objective table, as a single run computes it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "statistics/compute_statistics.hpp"
#include "statistics/evaluation_fixture.hpp"

using namespace talven;
using talven::test::close_to;
using talven::test::INF;
using talven::test::NaN;

namespace {

// The statistics of one pair of series, each over every step (ACERR with lag 1).
struct Statistics {
    double nse, kge, corr, alpha, gamma, kge_adjusted, sigsim, sigobs, acerr;
};

// The 64-bit reference: population moments, the correlation NaN where a sum of squared
// deviations is 0.
double mean_of(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v;
    return s / static_cast<double>(x.size());
}

double squared_deviations(const std::vector<double>& x) {
    const double m = mean_of(x);
    double v = 0;
    for (double a : x) v += (a - m) * (a - m);
    return v;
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

Statistics reference(const std::vector<float>& obs, const std::vector<float>& sim) {
    const std::vector<double> o(obs.begin(), obs.end()), s(sim.begin(), sim.end());
    const double n = static_cast<double>(o.size());
    double sse = 0;
    for (std::size_t t = 0; t < o.size(); ++t) sse += (s[t] - o[t]) * (s[t] - o[t]);
    const double sd_s = std::sqrt(squared_deviations(s) / n), sd_o = std::sqrt(squared_deviations(o) / n);
    const double r = correlation_of(s, o);
    const double alpha = sd_s / sd_o;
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
    return {1 - sse / squared_deviations(o), kge_of(alpha, beta), r, alpha, gamma, kge_of(beta, gamma),
            sd_s, sd_o, correlation_of(later, earlier)};
}

// The value of the statistic of this name for subbasin 1 after the evaluation.
double value_of(const char* name) {
    for (int s = 1; s <= STAT_NUM; ++s)
        if (STAT_NAME(s).str() == name) return OF_VAL(s);
    ADD_FAILURE() << "no statistic " << name;
    return NaN;
}

Statistics computed(const std::vector<float>& obs, const std::vector<float>& sim) {
    test::set_up_basin(1, static_cast<int>(obs.size()));
    test::set_series(1, obs, sim);
    compute_statistics();
    return {value_of("NSE"),    value_of("KGE"),    value_of("CORR"),   value_of("ALPHA"), value_of("GAMMA"),
            value_of("KGEadj"), value_of("SIGSIM"), value_of("SIGOBS"), value_of("ACERR")};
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

TEST(StatisticSpread, SeriesWithoutSpreadWhateverTheRoundingOfTheirMean) {
    const float third = 1.0f / 3.0f;
    const int example = 12053;  // the evaluated steps of the example basin
    const SpreadCase cases[] = {
        // Observations without spread, whose 32-bit mean is rounded off (0.889, 0.1, 1/3) or
        // exact (10.0): the same statistics each time.
        {"observed 0.889 at 48 steps", constant(48, 0.889f), around(48, 0.889f), Spreadless::Observed},
        {"observed 0.889 as many steps as the example", constant(example, 0.889f), around(example, 18.0f),
         Spreadless::Observed},
        {"observed 0.1", constant(48, 0.1f), around(48, 2.0f), Spreadless::Observed},
        {"observed 1/3", constant(48, third), around(48, third), Spreadless::Observed},
        {"observed 1/3 at 1000 steps", constant(1000, third), around(1000, 0.5f), Spreadless::Observed},
        {"observed 10.0", constant(48, 10.0f), around(48, 0.889f), Spreadless::Observed},
        {"observed 10.0 as many steps as the example", constant(example, 10.0f), around(example, 18.0f),
         Spreadless::Observed},
        {"simulated 0.889 at 48 steps", around(48, 0.889f), constant(48, 0.889f), Spreadless::Simulated},
        {"simulated 0.1", around(48, 0.3f), constant(48, 0.1f), Spreadless::Simulated},
        {"simulated 1/3", around(48, 0.5f), constant(48, third), Spreadless::Simulated},
        {"simulated 10.0", around(48, 0.5f), constant(48, 10.0f), Spreadless::Simulated},
        {"both 0.889 at 48 steps", constant(48, 0.889f), constant(48, 0.889f), Spreadless::Both},
        {"both 0.1", constant(48, 0.1f), constant(48, 0.1f), Spreadless::Both},
        {"both 1/3, simulated 0.1", constant(48, third), constant(48, 0.1f), Spreadless::Both},
        {"both 0.1 at 10 steps", constant(10, 0.1f), constant(10, 0.1f), Spreadless::Both},
        {"both 1/3 at 1000 steps, simulated 0.889", constant(1000, third), constant(1000, 0.889f), Spreadless::Both},
        {"both 10.0, simulated 0.889", constant(48, 10.0f), constant(48, 0.889f), Spreadless::Both},
        // Spread in both series, down to a single value that differs, at the start, inside or at
        // the end of the series: values as before.
        {"spread", around(48, 0.889f), around(48, 0.3f), Spreadless::None},
        {"spread, simulated in steps of 0.01", around(48, 0.889f),
         series(48, [](int t) { return 0.5f + 0.01f * static_cast<float>(t % 7); }), Spreadless::None},
        {"one observed value of 48 differs", series(48, [](int t) { return t == 17 ? 0.9f : 0.889f; }),
         around(48, 0.889f), Spreadless::None},
        {"the first observed value of 48 differs", series(48, [](int t) { return t == 1 ? 0.9f : 0.889f; }),
         around(48, 0.889f), Spreadless::None},
        {"the last observed value of 48 differs", series(48, [](int t) { return t == 48 ? 0.9f : 0.889f; }),
         around(48, 0.889f), Spreadless::None},
        {"one simulated value of 48 differs", around(48, third),
         series(48, [](int t) { return t == 30 ? 0.11f : 0.1f; }), Spreadless::None},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Statistics got = computed(c.obs, c.sim);
        const Statistics want = reference(c.obs, c.sim);
        const bool obs_spread = c.without_spread == Spreadless::None || c.without_spread == Spreadless::Simulated;
        const bool sim_spread = c.without_spread == Spreadless::None || c.without_spread == Spreadless::Observed;
        if (obs_spread) {
            EXPECT_TRUE(close_to(got.sigobs, want.sigobs, 1e-4)) << "SIGOBS";
        } else {
            EXPECT_EQ(got.sigobs, 0.0) << "SIGOBS";
        }
        if (sim_spread) {
            EXPECT_TRUE(close_to(got.sigsim, want.sigsim, 1e-4)) << "SIGSIM";
        } else {
            EXPECT_EQ(got.sigsim, 0.0) << "SIGSIM";
        }
        // NSE divides by the observations' spread; ALPHA and GAMMA by the observations' and
        // multiply by the simulation's (every mean here is above 0).
        if (obs_spread) {
            EXPECT_TRUE(close_to(got.nse, want.nse, 1e-4)) << "NSE";
        } else {
            EXPECT_TRUE(close_to(got.nse, c.obs == c.sim ? NaN : -INF)) << "NSE";
        }
        if (obs_spread && sim_spread) {
            EXPECT_TRUE(close_to(got.alpha, want.alpha, 1e-4)) << "ALPHA";
            EXPECT_TRUE(close_to(got.gamma, want.gamma, 1e-4)) << "GAMMA";
        } else {
            const double ratio = obs_spread ? 0 : sim_spread ? INF : NaN;
            EXPECT_TRUE(close_to(got.alpha, ratio)) << "ALPHA";
            EXPECT_TRUE(close_to(got.gamma, ratio)) << "GAMMA";
        }
        if (obs_spread && sim_spread) {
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
