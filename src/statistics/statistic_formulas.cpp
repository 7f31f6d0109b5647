#include "statistics/statistic_formulas.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talven {

namespace {

constexpr float NOT_DEFINED = std::numeric_limits<float>::quiet_NaN();

// Whether a series has spread: some value differs from its first. A series whose values are all
// equal has none, whatever the rounding of its 32-bit mean: a mean one unit in the last place off
// leaves a sum of squared deviations that is tiny but not 0, from which a correlation would be
// computed out of rounding alone. Told by comparing the values themselves, not by a tolerance on
// that sum, so that no series with spread is taken for one without.
class SpreadWatch {
public:
    void see(float x) {
        if (!seen_) {
            first_ = x;
            seen_ = true;
        } else if (x != first_) {
            spread_ = true;
        }
    }
    // False for no value, one value, or values all equal.
    bool has_spread() const { return spread_; }

private:
    float first_ = 0.0f;
    bool seen_ = false;
    bool spread_ = false;
};

// First pass over the window: the number of evaluated steps and the two running sums in step
// order, and whether each series has spread.
struct PairSums {
    int n = 0;
    float sum_s = 0.0f;
    float sum_o = 0.0f;
    SpreadWatch spread_s;
    SpreadWatch spread_o;
};

PairSums masked_pair_sums(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te,
                          const Array1<int>& EVAL) {
    PairSums p;
    for (int t = ts; t <= te; ++t) {
        if (EVAL(t) != 1) continue;
        ++p.n;
        p.sum_s += XSIM(t);
        p.sum_o += XOBS(t);
        p.spread_s.see(XSIM(t));
        p.spread_o.see(XOBS(t));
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
    // An empty window leaves the variances 0/0 = NaN, so its standard deviations are undefined.
    m.sd_s = std::sqrt(v_s / fn);
    m.sd_o = std::sqrt(v_o / fn);
    // Undefined for a series without spread (an empty window included), and where a sum of
    // squares is 0.
    const bool defined = sums.spread_s.has_spread() && sums.spread_o.has_spread() && s_ss != 0.0f && s_oo != 0.0f;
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
    // The two series correlated are the errors at the pairs' later and at their earlier steps.
    SpreadWatch spread1;
    SpreadWatch spread2;
    for (int t = t0; t <= t1; ++t) {
        if (EVAL(t) != 1 || EVAL(t - L) != 1) continue;
        ++k;
        const float e1 = XSIM(t) - XOBS(t);
        const float e2 = XSIM(t - L) - XOBS(t - L);
        sum1 += e1;
        sum2 += e2;
        spread1.see(e1);
        spread2.see(e2);
    }
    // No pair, or errors without spread (a single pair included).
    if (!spread1.has_spread() || !spread2.has_spread()) return NOT_DEFINED;
    const float inv_k = 1.0f / static_cast<float>(k);
    const float m1 = sum1 * inv_k;
    const float m2 = sum2 * inv_k;
    float s_aa = 0.0f, s_bb = 0.0f, s_ab = 0.0f;
    for (int t = t0; t <= t1; ++t) {
        if (EVAL(t) != 1 || EVAL(t - L) != 1) continue;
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
