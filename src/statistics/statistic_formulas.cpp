#include "statistics/statistic_formulas.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talven {

namespace {

constexpr float NOT_DEFINED = std::numeric_limits<float>::quiet_NaN();

// Whether the values value(t) of the steps t0..t1 for which evaluated(t) holds have spread: some
// value differs from the first. Values all equal and finite have none, whatever the rounding of
// their 32-bit mean: a mean one unit in the last place off leaves a sum of squared deviations that
// is tiny but not 0, from which a standard deviation or a correlation would be computed out of
// rounding alone. Told by comparing the values themselves, not by a tolerance on that sum, so that
// no series with spread is taken for one without. The search stops at the first value that
// differs, so a series with spread is told within its first few evaluated steps as a rule; only a
// series without spread, or one that starts with a long run of equal values, is read to its end.
template <class Evaluated, class Value>
bool has_spread(int t0, int t1, Evaluated evaluated, Value value) {
    int t = t0;
    while (t <= t1 && !evaluated(t)) ++t;
    if (t > t1) return false;
    const float first = value(t);
    // An infinite or NaN value leaves the sums undefined as they are.
    if (!std::isfinite(first)) return true;
    for (++t; t <= t1; ++t)
        if (evaluated(t) && value(t) != first) return true;
    return false;
}

// The same for one series X over the evaluated steps of ts..te.
bool series_has_spread(const Array1<float>& X, int ts, int te, const Array1<int>& EVAL) {
    return has_spread(ts, te, [&](int t) { return EVAL(t) == 1; }, [&](int t) { return X(t); });
}

// First pass over the window: the number of evaluated steps and the two running sums in step
// order.
struct PairSums {
    int n = 0;
    float sum_s = 0.0f;
    float sum_o = 0.0f;
};

PairSums masked_pair_sums(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                          const Array1<int>& EVAL) {
    PairSums p;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        ++p.n;
        p.sum_s += XSIM(t);
        p.sum_o += XOBS(t);
    }
    return p;
}

// Everything the spread-based statistics need of one pair of series, in two passes over the
// window. Each sum is its own running 32-bit sum in step order, exactly as a separate routine for
// it would form it, so combining them here changes no result.
struct PairMoments {
    float mean_s = 0.0f;  // sum / n, as series_mean_masked
    float mean_o = 0.0f;
    float sd_s = 0.0f;    // as series_stddev_masked
    float sd_o = 0.0f;
    float r = 0.0f;       // as stat_correlation
};

PairMoments pair_moments(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                         const Array1<int>& EVAL) {
    const PairSums sums = masked_pair_sums(XSIM, XOBS, ts, te, EVAL);
    const float sum_s = sums.sum_s;
    const float sum_o = sums.sum_o;
    const float fn = static_cast<float>(sums.n);
    PairMoments m;
    m.mean_s = sum_s / fn;
    m.mean_o = sum_o / fn;
    // The correlation takes its means as the sum times 1/n.
    const float inv_n = 1.0f / fn;
    const float corr_s = sum_s * inv_n;
    const float corr_o = sum_o * inv_n;
    float v_s = 0.0f, v_o = 0.0f;
    float s_ss = 0.0f, s_oo = 0.0f, s_so = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        const float xs = XSIM(t);
        const float xo = XOBS(t);
        const float vs = xs - m.mean_s;
        const float vo = xo - m.mean_o;
        v_s += vs * vs;
        v_o += vo * vo;
        const float ds = xs - corr_s;
        const float dO = xo - corr_o;
        s_ss += ds * ds;
        s_oo += dO * dO;
        s_so += ds * dO;
    }
    // A series without spread deviates by exactly 0 from its mean. An empty window leaves the
    // variances 0/0 = NaN, so its standard deviations are undefined.
    const bool spread_s = series_has_spread(XSIM, ts, te, EVAL);
    const bool spread_o = series_has_spread(XOBS, ts, te, EVAL);
    if (!spread_s) v_s = 0.0f;
    if (!spread_o) v_o = 0.0f;
    m.sd_s = std::sqrt(v_s / fn);
    m.sd_o = std::sqrt(v_o / fn);
    // Undefined for a series without spread (an empty window included), and where a sum of
    // squares is 0.
    const bool defined = spread_s && spread_o && s_ss != 0.0f && s_oo != 0.0f;
    m.r = defined ? s_so / (std::sqrt(s_ss) * std::sqrt(s_oo)) : NOT_DEFINED;
    return m;
}

// 1 - sqrt(S); a NaN S (a correlation or ratio that is undefined) gives NaN, never a perfect 1.
float one_minus_root(float S) { return 1.0f - std::sqrt(S); }

}  // namespace

float series_mean_masked(const Array1<float>& X, int ts, int te, const Array1<int>& EVAL) {
    int n = 0;
    float sum = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        ++n;
        sum += X(t);
    }
    return sum / static_cast<float>(n);
}

float series_stddev_masked(const Array1<float>& X, int ts, int te, const Array1<int>& EVAL) {
    const float m = series_mean_masked(X, ts, te, EVAL);
    int n = 0;
    float v = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        ++n;
        const float d = X(t) - m;
        v += d * d;
    }
    // A series without spread deviates by exactly 0 from its mean.
    if (v != 0.0f && !series_has_spread(X, ts, te, EVAL)) v = 0.0f;
    return std::sqrt(v / static_cast<float>(n));
}

float stat_nash_sutcliffe(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                          const Array1<int>& EVAL) {
    const float m_o = series_mean_masked(XOBS, ts, te, EVAL);
    float sum_e2 = 0.0f;
    float sum_d2 = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        const float e = XSIM(t) - XOBS(t);
        const float d = XOBS(t) - m_o;
        sum_e2 += e * e;
        sum_d2 += d * d;
    }
    // Observations without spread deviate by exactly 0 from their mean.
    if (sum_d2 != 0.0f && !series_has_spread(XOBS, ts, te, EVAL)) sum_d2 = 0.0f;
    return 1.0f - sum_e2 / sum_d2;
}

float stat_correlation(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                       const Array1<int>& EVAL) {
    return pair_moments(XSIM, XOBS, ts, te, EVAL).r;
}

float stat_sd_ratio(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL) {
    const PairMoments m = pair_moments(XSIM, XOBS, ts, te, EVAL);
    return m.sd_s / m.sd_o;
}

float stat_mean_ratio(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                      const Array1<int>& EVAL) {
    const PairSums sums = masked_pair_sums(XSIM, XOBS, ts, te, EVAL);
    const float fn = static_cast<float>(sums.n);
    return (sums.sum_s / fn) / (sums.sum_o / fn);
}

float stat_cv_ratio(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL) {
    const PairMoments m = pair_moments(XSIM, XOBS, ts, te, EVAL);
    return (m.mean_o * m.sd_s) / (m.sd_o * m.mean_s);
}

float stat_kge(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL) {
    const PairMoments m = pair_moments(XSIM, XOBS, ts, te, EVAL);
    const float alpha = m.sd_s / m.sd_o;
    const float beta = m.mean_s / m.mean_o;
    const float a = m.r - 1.0f;
    const float b = alpha - 1.0f;
    const float c = beta - 1.0f;
    return one_minus_root(a * a + b * b + c * c);
}

float stat_kge_adjusted(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                        const Array1<int>& EVAL) {
    const PairMoments m = pair_moments(XSIM, XOBS, ts, te, EVAL);
    const float beta = m.mean_s / m.mean_o;
    const float gamma = m.sd_s / (m.sd_o * beta);
    const float a = m.r - 1.0f;
    const float b = beta - 1.0f;
    const float c = gamma - 1.0f;
    return one_minus_root(a * a + b * b + c * c);
}

float stat_mean_squared_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                              const Array1<int>& EVAL) {
    int n = 0;
    float sum = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        ++n;
        const float e = XSIM(t) - XOBS(t);
        sum += e * e;
    }
    return sum / static_cast<float>(n);
}

float stat_mean_absolute_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                               const Array1<int>& EVAL) {
    int n = 0;
    float sum = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        ++n;
        sum += std::fabs(XSIM(t) - XOBS(t));
    }
    return sum / static_cast<float>(n);
}

float stat_bias(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL) {
    int n = 0;
    float sum = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        ++n;
        sum = (sum + XSIM(t)) - XOBS(t);
    }
    return sum / static_cast<float>(n);
}

float stat_max_positive_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                              const Array1<int>& EVAL) {
    float best = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        const float e = XSIM(t) - XOBS(t);
        if (e > best) best = e;
    }
    return best;
}

float stat_max_negative_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                              const Array1<int>& EVAL) {
    float best = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        const float e = XSIM(t) - XOBS(t);
        if (e < best) best = e;
    }
    return best;
}

float stat_max_absolute_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                              const Array1<int>& EVAL) {
    float best = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        const float e = std::fabs(XSIM(t) - XOBS(t));
        if (e > best) best = e;
    }
    return best;
}

float stat_error_autocorrelation(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                                 const Array1<int>& EVAL, int L) {
    // A pair is a step t with t and t - L both inside ts..te; 64-bit bounds keep any lag safe.
    const long long first = std::max<long long>(ts, static_cast<long long>(ts) + L);
    const long long last = std::min<long long>(te, static_cast<long long>(te) + L);
    if (first > last) return NOT_DEFINED;
    const int t0 = static_cast<int>(first);
    const int t1 = static_cast<int>(last);
    int k = 0;
    float sum1 = 0.0f;
    float sum2 = 0.0f;
    const auto is_pair = [&](int t) { return EVAL(t) == 1 && EVAL(t - L) == 1; };
    // The two series correlated are the errors at the pairs' later and at their earlier steps.
    const auto later_error = [&](int t) { return XSIM(t) - XOBS(t); };
    const auto earlier_error = [&](int t) { return XSIM(t - L) - XOBS(t - L); };
    // No pair, or errors without spread (a single pair included).
    if (!has_spread(t0, t1, is_pair, later_error) || !has_spread(t0, t1, is_pair, earlier_error)) return NOT_DEFINED;
    for (int t = t0; t <= t1; ++t) {
        if (!is_pair(t)) continue;
        ++k;
        sum1 += later_error(t);
        sum2 += earlier_error(t);
    }
    const float inv_k = 1.0f / static_cast<float>(k);
    const float m1 = sum1 * inv_k;
    const float m2 = sum2 * inv_k;
    float s_aa = 0.0f, s_bb = 0.0f, s_ab = 0.0f;
    for (int t = t0; t <= t1; ++t) {
        if (!is_pair(t)) continue;
        const float a = XSIM(t) - (XOBS(t) + m1);
        const float b = XSIM(t - L) - (XOBS(t - L) + m2);
        s_aa += a * a;
        s_bb += b * b;
        s_ab += a * b;
    }
    if (s_aa == 0.0f || s_bb == 0.0f) return NOT_DEFINED;
    return s_ab / (std::sqrt(s_aa) * std::sqrt(s_bb));
}

int stat_sign_changes(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL) {
    int count = 0;
    float previous = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        const float e = XSIM(t) - XOBS(t);
        if (previous * e < 0.0f) ++count;
        previous = e;
    }
    return count;
}

float stat_largest_cumulative_error(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                                    const Array1<int>& EVAL) {
    float c = 0.0f;
    float result = 0.0f;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        c = c + (XSIM(t) - XOBS(t));
        if (std::fabs(c) > std::fabs(result)) result = c;
    }
    return result;
}

}  // namespace talven
