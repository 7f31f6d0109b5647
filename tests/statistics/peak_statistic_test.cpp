// The peak statistic "PDIFF" on series with known peaks.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "statistics/compute_statistics.hpp"
#include "statistics/evaluation_fixture.hpp"
#include "statistics/peak_statistic.hpp"

using namespace talven;
using talven::test::close_to;
using talven::test::NaN;

namespace {

struct PeakCase {
    const char* what;
    int steps;
    std::vector<std::pair<int, float>> obs_peaks;  // on a base of 1
    std::vector<std::pair<int, float>> sim_peaks;  // on a base of 1
    std::vector<int> not_evaluated;
    int count;
    int radius;
    double pdiff;
};

const PeakCase CASES[] = {
    // Peaks 10 (step 50), 8 (120), 7 (180); the 9 at step 60 lies inside the first event window
    // and is never taken. Simulated maxima 15 steps late: 9, 8.5, 5.
    // mean 25/3; 1 - (1 + 0.25 + 4) / (25/9 + 1/9 + 16/9) = -0.125.
    {"three separate peaks", 200, {{50, 10}, {60, 9}, {120, 8}, {180, 7}}, {{65, 9}, {135, 8.5f}, {195, 5}}, {}, 3,
     20, -0.125},
    // A simulated peak 30 steps late counts fully with radius 48 ...
    {"late simulated peaks inside the window", 200, {{50, 10}, {150, 6}}, {{80, 10}, {180, 6}}, {}, 2, 48, 1.0},
    // ... and not at all with radius 20 (the window maxima are the base 1): 1 - (81 + 25) / 8.
    {"late simulated peaks outside the window", 200, {{50, 10}, {150, 6}}, {{80, 10}, {180, 6}}, {}, 2, 20,
     1 - 106.0 / 8},
    // The simulated maximum may lie on a step that is not evaluated.
    {"simulated maximum at a step not evaluated", 200, {{50, 10}, {150, 6}}, {{55, 10}, {150, 6}}, {55}, 2, 20, 1.0},
    // An observed maximum at a step not evaluated is no peak: peaks 6 (150) and the base 1
    // (earliest step 1, window 1..21, simulated 3 at step 10).
    // mean 3.5; 1 - (0 + 4) / (6.25 + 6.25).
    {"observed maximum at a step not evaluated", 200, {{50, 10}, {150, 6}}, {{10, 3}, {150, 6}}, {50}, 2, 20,
     1 - 4.0 / 12.5},
    // Only two separate peaks fit the window: the selection stops and averages over those two.
    // Windows 1..50 and 50..100 use every step. mean 4.5; 1 - (1 + 1) / (0.25 + 0.25).
    {"fewer peaks than asked", 100, {{20, 5}, {80, 4}}, {{25, 6}, {85, 3}}, {}, 15, 30, -3.0},
    // One window covers all steps: a single peak, its own mean, so the sum of squares around the
    // mean is 0: 1 - (5 - 6)^2 / 0 = minus infinity.
    {"a single peak", 50, {{20, 5}}, {{25, 6}}, {}, 15, 48, -INFINITY},
    // One peak asked: 10 at step 50 against the simulated 9 of its window, 1 - 1 / 0.
    {"one peak asked", 200, {{50, 10}, {150, 6}}, {{50, 9}, {150, 6}}, {}, 1, 20, -INFINITY},
    // ... matched exactly: 1 - 0 / 0.
    {"one peak asked and matched", 200, {{50, 10}, {150, 6}}, {{50, 10}, {150, 6}}, {}, 1, 20, NaN},
    {"no peak asked", 200, {{50, 10}, {150, 6}}, {{50, 10}, {150, 6}}, {}, 0, 20, NaN},
    {"a negative count of peaks", 200, {{50, 10}, {150, 6}}, {{50, 9}, {150, 6}}, {}, -3, 20, NaN},
    // Equal observed peaks 5 at steps 30 and 70 with radius 50: the earlier one wins, its window
    // 1..80 holds the simulated 9 at step 5; the next peak is the base at step 81 (window
    // 81..100 left, simulated base 1). mean 3; 1 - (16 + 0) / (4 + 4).
    {"earliest of equal peaks", 100, {{30, 5}, {70, 5}}, {{5, 9}, {35, 7}}, {}, 2, 50, -1.0},
};

}  // namespace

TEST(PeakStatistic, KnownPeaks) {
    const int saved_count = PEAK_COUNT, saved_radius = PEAK_RADIUS;
    for (const PeakCase& c : CASES) {
        SCOPED_TRACE(c.what);
        Array1<float> obs(Bounds{1, c.steps}), sim(Bounds{1, c.steps});
        Array1<int> eval(Bounds{1, c.steps});
        obs.fill(1.0f);
        sim.fill(1.0f);
        eval.fill(1);
        for (auto [t, v] : c.obs_peaks) obs(t) = v;
        for (auto [t, v] : c.sim_peaks) sim(t) = v;
        for (int t : c.not_evaluated) eval(t) = 0;
        PEAK_COUNT = c.count;
        PEAK_RADIUS = c.radius;
        EXPECT_TRUE(close_to(stat_peak_nse(sim, obs, 1, c.steps, eval, false), c.pdiff));
    }
    PEAK_COUNT = saved_count;
    PEAK_RADIUS = saved_radius;
}

TEST(PeakStatistic, NegativeRadiusCountsAsZero) {
    // Observed 1, 5, 3, 4, 2 and simulated 9, 4, 9, 5, 9: peaks at steps 2, 4, 3 with their own
    // simulated values 4, 5, 9. mean 4; 1 - (1 + 1 + 36) / (1 + 0 + 1) = -18.
    Array1<float> obs(Bounds{1, 5}), sim(Bounds{1, 5});
    Array1<int> eval(Bounds{1, 5});
    const float o[] = {1, 5, 3, 4, 2}, s[] = {9, 4, 9, 5, 9};
    for (int t = 1; t <= 5; ++t) {
        obs(t) = o[t - 1];
        sim(t) = s[t - 1];
        eval(t) = 1;
    }
    const int saved_count = PEAK_COUNT, saved_radius = PEAK_RADIUS;
    PEAK_COUNT = 3;
    for (int radius : {0, -5, -2147483647 - 1}) {
        PEAK_RADIUS = radius;
        EXPECT_TRUE(close_to(stat_peak_nse(sim, obs, 1, 5, eval, false), -18.0)) << radius;
    }
    // Nothing evaluated: no peak at all.
    eval.fill(0);
    EXPECT_TRUE(std::isnan(stat_peak_nse(sim, obs, 1, 5, eval, false)));
    PEAK_COUNT = saved_count;
    PEAK_RADIUS = saved_radius;
}

TEST(PeakStatistic, LogarithmOfTheSimulatedWindowMaximum) {
    // With logarithms, observed peaks e^2 (step 20) and e (step 70) on a base of 1. Inside the
    // first window a step with a missing observation simulates 50 m3/s: the window maximum is 50
    // and is compared as ln 50. mean 1.5; 1 - ((2 - ln 50)^2 + 0) / (0.25 + 0.25).
    test::set_up_basin(1, 100);
    std::vector<float> obs(100, 1.0f), sim(100, 1.0f);
    obs[19] = std::exp(2.0f);
    obs[69] = std::exp(1.0f);
    obs[24] = -1.0f;
    sim[24] = 50.0f;
    sim[71] = std::exp(1.0f);
    test::set_series(1, obs, sim);
    for (int k = 1; k <= OF_NUM; ++k) OF_ISPEC(k, 5) = 1;
    const int saved_count = PEAK_COUNT, saved_radius = PEAK_RADIUS;
    PEAK_COUNT = 2;
    PEAK_RADIUS = 10;
    compute_statistics();
    const double d = 2 - std::log(50.0);
    EXPECT_TRUE(close_to(OF_VAL(18), 1 - d * d / 0.5, 1e-5));
    PEAK_COUNT = saved_count;
    PEAK_RADIUS = saved_radius;
}
