#include "statistics/peak_statistic.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "control/model_data.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

constexpr float NOT_DEFINED = std::numeric_limits<float>::quiet_NaN();

// Work arrays, created on the first call and kept: copies of the two series in which a step
// that cannot be taken any more holds NaN (a NaN never wins a maximum), and the selected pairs.
struct PeakWork {
    Array1<float> QOBS;
    Array1<float> QSIM;
    Array2<float> PEAK_SELECTION;  // (i, 1) observed peak, (i, 2) simulated window maximum
};

PeakWork& work() {
    static PeakWork w = [] {
        PeakWork p;
        p.QOBS.allocate(Bounds{1, MAXND});
        p.QSIM.allocate(Bounds{1, MAXND});
        p.PEAK_SELECTION.allocate(Bounds{1, MAXND}, Bounds{1, 2});
        return p;
    }();
    return w;
}

}  // namespace

float stat_peak_nse(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL,
                    bool take_log) {
    const int n = PEAK_COUNT;
    const int r = PEAK_RADIUS < 0 ? 0 : PEAK_RADIUS;
    if (n < 1 || te < ts) return NOT_DEFINED;
    PeakWork& w = work();
    Array1<float>& QOBS = w.QOBS;
    Array1<float>& QSIM = w.QSIM;
    Array2<float>& SEL = w.PEAK_SELECTION;

    for (int t = ts; t <= te; ++t) {
        QOBS(t) = EVAL(t) == 1 ? XOBS(t) : NOT_DEFINED;
        QSIM(t) = XSIM(t);
    }

    // Each selected peak uses up at least its own step, so k never exceeds the window length.
    int k = 0;
    while (k < n) {
        int peak = 0;
        float best = -std::numeric_limits<float>::infinity();
        for (int t = ts; t <= te; ++t) {
            if (QOBS(t) > best) {
                best = QOBS(t);
                peak = t;
            }
        }
        if (peak == 0) break;  // no evaluated step left
        const int lo = static_cast<int>(std::max<long long>(ts, static_cast<long long>(peak) - r));
        const int hi = static_cast<int>(std::min<long long>(te, static_cast<long long>(peak) + r));
        float sim_max = -std::numeric_limits<float>::infinity();
        for (int t = lo; t <= hi; ++t) {
            if (QSIM(t) > sim_max) sim_max = QSIM(t);
            QOBS(t) = NOT_DEFINED;
            QSIM(t) = NOT_DEFINED;
        }
        ++k;
        SEL(k, 1) = best;
        SEL(k, 2) = take_log ? std::log(sim_max) : sim_max;
    }
    // Without a peak both sums are 0. With one peak the peak is its own mean: the sum of squares
    // around the mean is 0, and the efficiency is minus infinity, or NaN where the simulated window
    // maximum matches the peak exactly.
    if (k < 1) return NOT_DEFINED;

    float sum_p = 0.0f;
    for (int i = 1; i <= k; ++i) sum_p += SEL(i, 1);
    const float mean_p = sum_p / static_cast<float>(k);
    float num = 0.0f;
    float den = 0.0f;
    for (int i = 1; i <= k; ++i) {
        const float d = SEL(i, 1) - SEL(i, 2);
        const float dm = SEL(i, 1) - mean_p;
        num += d * d;
        den += dm * dm;
    }
    return 1.0f - num / den;
}

}  // namespace talven
