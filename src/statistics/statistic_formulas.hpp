#pragma once
// The goodness-of-fit statistics of one objective: the simulated series XSIM against the
// observed series XOBS over the steps ts..te whose evaluation mask EVAL is 1 (any other value:
// the step is not evaluated). The error of a step is XSIM - XOBS. Every sum, mean and ratio is
// 32-bit and taken step by step in increasing step order, so a result does not depend on how
// often or where it is computed. A window with te < ts is empty. The steps ts..te of a non-empty
// window must lie inside the bounds of the three arrays.
//
// Undefined results are quiet NaN values: means, standard deviations, error means, efficiencies
// and correlations of a window without evaluated steps, and every ratio or efficiency whose
// divisor is zero (NaN for 0/0, an infinity for x/0). The extreme errors, the largest cumulative
// error and the count of sign changes of an empty window are 0.
//
// A series without spread (its evaluated values all equal and finite) deviates by exactly 0 from
// its mean, whatever the rounding of that 32-bit mean: its standard deviation is 0, and every
// statistic that divides by its spread is what the division by 0 gives.
#include "control/indexed_array.hpp"

namespace talven {

// Mean of X over the evaluated steps.
float series_mean_masked(const Array1<float>& X, int ts, int te, const Array1<int>& EVAL);
// Population standard deviation of X over the evaluated steps (divided by n, not n - 1); 0 for a
// series without spread.
float series_stddev_masked(const Array1<float>& X, int ts, int te, const Array1<int>& EVAL);

// Nash-Sutcliffe efficiency 1 - sum e^2 / sum (XOBS - mean XOBS)^2: minus infinity for
// observations without spread, NaN when the errors are all 0 as well.
float stat_nash_sutcliffe(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                          const Array1<int>& EVAL);
// Kling-Gupta efficiency from correlation r, spread ratio alpha and mean ratio beta.
float stat_kge(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL);
// Pearson correlation coefficient; NaN when either series has no spread (its evaluated values all
// equal, whatever the rounding of its mean), and so for both Kling-Gupta efficiencies.
float stat_correlation(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                       const Array1<int>& EVAL);
// Ratio of the standard deviations SD(XSIM) / SD(XOBS).
float stat_sd_ratio(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL);
// Ratio of the means m(XSIM) / m(XOBS).
float stat_mean_ratio(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                      const Array1<int>& EVAL);
// Ratio of the coefficients of variation CV(XSIM) / CV(XOBS).
float stat_cv_ratio(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL);
// Adjusted Kling-Gupta efficiency from r, beta and the ratio of the coefficients of variation.
float stat_kge_adjusted(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                        const Array1<int>& EVAL);
// Mean squared, mean absolute and mean error.
float stat_mean_squared_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                              const Array1<int>& EVAL);
float stat_mean_absolute_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                               const Array1<int>& EVAL);
float stat_bias(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL);
// Largest error (never below 0), smallest error (never above 0), largest absolute error.
float stat_max_positive_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                              const Array1<int>& EVAL);
float stat_max_negative_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                              const Array1<int>& EVAL);
float stat_max_absolute_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                              const Array1<int>& EVAL);
// Correlation of the error with the error L steps earlier, over the pairs of evaluated steps
// that both lie in the window (each with its own mean); NaN without a pair, and when the errors
// at the pairs' later steps or those at their earlier steps have no spread (all equal).
float stat_error_autocorrelation(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                                 const Array1<int>& EVAL, int L);
// Number of sign changes of the error between consecutive evaluated steps; a zero error
// changes no sign and lets the next step not count either.
int stat_sign_changes(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL);
// The running sum of the error of largest magnitude, with its sign (the earliest among equals).
float stat_largest_cumulative_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                                    const Array1<int>& EVAL);

}  // namespace talven
