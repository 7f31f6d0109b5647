#pragma once
// Test helpers of the statistics: a small basin with its discharge series and time axis, the
// catalogue and the default objective table, and a comparison that knows NaN and infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control/model_data.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven::test {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double INF = std::numeric_limits<double>::infinity();

// Creates the series and time-axis arrays the evaluation reads (only those, and only once).
inline void ensure_series_arrays() {
    if (!QOBS_T.allocated()) QOBS_T.allocate(Bounds{1, MAXNB}, Bounds{1, MAXND});
    if (!QSIM_T.allocated()) QSIM_T.allocate(Bounds{1, MAXNB}, Bounds{1, MAXND});
    for (Array1<int>* a : {&NYEAR, &NMONTH, &NDAY, &NHOUR, &NMINUTE})
        if (!a->allocated()) a->allocate(Bounds{1, MAXND});
}

// A basin of nb_count subbasins over iday hourly steps from 1 January 2001, 00:00 (all in
// January), every discharge 0, no spin-up, the catalogue filled and the default objective table.
inline void set_up_basin(int nb_count, int iday) {
    ensure_series_arrays();
    QOBS_T.fill(0.0f);
    QSIM_T.fill(0.0f);
    for (int nd = 1; nd <= MAXND; ++nd) {
        NYEAR(nd) = 2001;
        NMONTH(nd) = 1;
        NDAY(nd) = 1 + (nd - 1) / 24;
        NHOUR(nd) = (nd - 1) % 24;
        NMINUTE(nd) = 0;
    }
    NB_COUNT = nb_count;
    IDAY = iday;
    SPINUP = 0;
    RUN_MODE = 0;
    PEAK_COUNT = 15;
    PEAK_RADIUS = 48;
    for (int nb = 1; nb <= MAXNB; ++nb) {
        BASIN_SIM(nb) = nb <= nb_count ? 1 : 0;
        LINK_TO(nb) = 0;
    }
    init_statistics_table();
    default_objective_settings();
}

// Observed and simulated discharge of subbasin nb from step 1 on.
inline void set_series(int nb, const std::vector<float>& obs, const std::vector<float>& sim) {
    for (std::size_t i = 0; i < obs.size(); ++i) QOBS_T(nb, static_cast<int>(i) + 1) = obs[i];
    for (std::size_t i = 0; i < sim.size(); ++i) QSIM_T(nb, static_cast<int>(i) + 1) = sim[i];
}

// Expected value with NaN and infinities; finite values within a relative tolerance.
inline ::testing::AssertionResult close_to(double actual, double expected, double rel = 1e-5) {
    if (std::isnan(expected)) {
        if (std::isnan(actual)) return ::testing::AssertionSuccess();
    } else if (std::isinf(expected)) {
        if (actual == expected) return ::testing::AssertionSuccess();
    } else if (std::fabs(actual - expected) <= rel * std::max(1.0, std::fabs(expected))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " where " << expected << " was expected";
}

}  // namespace talven::test
