#pragma once
// Catalogue of the goodness-of-fit statistics: one row per statistic, statistic s in row s, with
// its short name, its description, its transformation code and the routine that computes it. The
// number of statistics, the catalogue's slots and the capacity of the objective table follow from
// this table, so a statistic is added by adding its row here (and its routine).
#include <iterator>

#include "control/indexed_array.hpp"
#include "statistics/peak_statistic.hpp"
#include "statistics/statistic_formulas.hpp"

namespace talven {

// What the evaluation of one objective hands to the routine of its statistic: the prepared
// simulated and observed series (discharges, or their natural logarithms), the simulated
// discharge itself (the series the peak statistic searches), the window ts..te, the evaluation
// mask, the lag of the autocorrelation and whether the logarithms are compared.
struct StatisticSeries {
    const Array1<float>& sim;
    const Array1<float>& obs;
    const Array1<float>& sim_discharge;
    int ts;
    int te;
    const Array1<int>& eval;
    int lag;
    bool take_log;
};

// How the value of a statistic becomes one to be minimised; STAT_OPER keeps it by its number, the
// transformation code.
enum class Transform : int {
    Value = 1,            // the value itself (best when smallest)
    Negated = 2,          // the value negated (an efficiency, best when largest)
    Absolute = 3,         // its absolute value (best at 0)
    DistanceFromOne = 4,  // its distance from 1 (a ratio, best at 1)
};

struct StatisticRow {
    const char* name;  // short name, at most 6 characters
    const char* desc;  // description, at most 50 characters
    Transform oper;    // transformation code
    float (*value)(const StatisticSeries&);
    // The statistic reads the peak settings PEAK_COUNT and PEAK_RADIUS, which a calibration asks
    // with it.
    bool peak_settings = false;
};

inline constexpr StatisticRow STATISTICS[] = {
    {"NSE", "Nash-Sutcliffe efficiency", Transform::Negated,
     [](const StatisticSeries& x) { return stat_nash_sutcliffe(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"KGE", "Kling-Gupta efficiency", Transform::Negated,
     [](const StatisticSeries& x) { return stat_kge(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"CORR", "correlation coefficient", Transform::Negated,
     [](const StatisticSeries& x) { return stat_correlation(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"ALPHA", "ratio of SigSim/SigObs", Transform::DistanceFromOne,
     [](const StatisticSeries& x) { return stat_sd_ratio(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"BETA", "ratio of mSim/mObs", Transform::DistanceFromOne,
     [](const StatisticSeries& x) { return stat_mean_ratio(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"GAMMA", "ratio of CVsim/CVobs", Transform::DistanceFromOne,
     [](const StatisticSeries& x) { return stat_cv_ratio(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"KGEadj", "adjusted KGE", Transform::Negated,
     [](const StatisticSeries& x) { return stat_kge_adjusted(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"MSE", "mean squared error", Transform::Value,
     [](const StatisticSeries& x) { return stat_mean_squared_error(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"ABSERR", "mean absolute error", Transform::Value,
     [](const StatisticSeries& x) { return stat_mean_absolute_error(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"BIAS", "bias (mean error)", Transform::Absolute,
     [](const StatisticSeries& x) { return stat_bias(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"MSIM", "mean Qsim (not suitable for optimization)", Transform::Value,
     [](const StatisticSeries& x) { return series_mean_masked(x.sim, x.ts, x.te, x.eval); }},
    {"MOBS", "mean Qobs (not suitable for optimization)", Transform::Value,
     [](const StatisticSeries& x) { return series_mean_masked(x.obs, x.ts, x.te, x.eval); }},
    {"SIGSIM", "StdDev Qsim (not suitable for optimization)", Transform::Value,
     [](const StatisticSeries& x) { return series_stddev_masked(x.sim, x.ts, x.te, x.eval); }},
    {"SIGOBS", "StdDev Qobs (not suitable for optimization)", Transform::Value,
     [](const StatisticSeries& x) { return series_stddev_masked(x.obs, x.ts, x.te, x.eval); }},
    {"MAXPOS", "maximum positive error", Transform::Value,
     [](const StatisticSeries& x) { return stat_max_positive_error(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"MAXNEG", "maximum negative error", Transform::Absolute,
     [](const StatisticSeries& x) { return stat_max_negative_error(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"ABSMAX", "maximum absolute error", Transform::Value,
     [](const StatisticSeries& x) { return stat_max_absolute_error(x.sim, x.obs, x.ts, x.te, x.eval); }},
    {"PDIFF", "NSE of the largest n peaks", Transform::Negated,
     [](const StatisticSeries& x) {
         return stat_peak_nse(x.sim_discharge, x.obs, x.ts, x.te, x.eval, x.take_log);
     },
     true},
    {"ACERR", "autocorrelation of error", Transform::Absolute,
     [](const StatisticSeries& x) { return stat_error_autocorrelation(x.sim, x.obs, x.ts, x.te, x.eval, x.lag); }},
    {"NSC", "number of sign changes", Transform::Negated,
     [](const StatisticSeries& x) {
         return static_cast<float>(stat_sign_changes(x.sim, x.obs, x.ts, x.te, x.eval));
     }},
    {"SUMERR", "largest value of cumulative sum of error", Transform::Absolute,
     [](const StatisticSeries& x) { return stat_largest_cumulative_error(x.sim, x.obs, x.ts, x.te, x.eval); }},
};

// The number of statistics, 1..STATISTIC_COUNT.
inline constexpr int STATISTIC_COUNT = static_cast<int>(std::size(STATISTICS));

// Row s (1..STATISTIC_COUNT) of the catalogue.
inline constexpr const StatisticRow& statistic_row(int s) { return STATISTICS[s - 1]; }

// Fills slots 1..STATISTIC_COUNT of STAT_NAME, STAT_DESC and STAT_OPER from the
// catalogue; the slot after the last stays empty.
void init_statistics_table();

}  // namespace talven
