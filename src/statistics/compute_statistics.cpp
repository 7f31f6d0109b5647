#include "statistics/compute_statistics.hpp"

#include <cmath>
#include <cstring>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven {

namespace {

// Work arrays of the evaluation, created on the first call and kept for every later one:
// observed and simulated values of the current objective (discharge or its logarithm), the
// evaluation mask (1 = evaluated), and the untransformed simulated discharge for the peak
// statistic with logarithms. Only the steps of the current window are written and read.
struct EvalWork {
    Array1<float> XOBS_CS;
    Array1<float> XSIM_CS;
    Array1<int> EVAL_CS;
    Array1<float> XSIMRAW_CS;
};

EvalWork& work() {
    static EvalWork w = [] {
        EvalWork e;
        e.XOBS_CS.allocate(Bounds{1, MAXND});
        e.XSIM_CS.allocate(Bounds{1, MAXND});
        e.EVAL_CS.allocate(Bounds{1, MAXND});
        e.XSIMRAW_CS.allocate(Bounds{1, MAXND});
        return e;
    }();
    return w;
}

// Everything that decides the prepared series and mask of an objective. Consecutive objectives
// with the same key (the default table has one per statistic for each subbasin) share one preparation.
struct PrepKey {
    int nb = 0;
    int ts = 0;
    int te = -1;
    bool take_log = false;
    float lower = 0.0f;
    float upper = 0.0f;
    bool month_on[13] = {};  // [0] unused: a step with an invalid month is never evaluated

    bool same_as(const PrepKey& o) const {
        return nb == o.nb && ts == o.ts && te == o.te && take_log == o.take_log &&
               std::memcmp(&lower, &o.lower, sizeof lower) == 0 && std::memcmp(&upper, &o.upper, sizeof upper) == 0 &&
               std::memcmp(month_on, o.month_on, sizeof month_on) == 0;
    }
};

PrepKey key_of(int k) {
    PrepKey key;
    key.nb = OF_ISPEC(k, OF_SUBBASIN);
    key.ts = OF_ISPEC(k, OF_FIRST_STEP) < 1 ? 1 : OF_ISPEC(k, OF_FIRST_STEP);
    key.te = OF_ISPEC(k, OF_LAST_STEP) > IDAY ? IDAY : OF_ISPEC(k, OF_LAST_STEP);
    if (key.nb < 1 || key.nb > NB_COUNT) {
        // No such subbasin in the basin: nothing to compare, the window is empty.
        key.ts = 1;
        key.te = 0;
    }
    key.take_log = OF_ISPEC(k, OF_LOG) == 1;
    key.lower = OF_RSPEC(k, OF_LOWER);
    key.upper = OF_RSPEC(k, OF_UPPER);
    for (int m = 1; m <= 12; ++m) key.month_on[m] = OF_MON(k, m) == 1;
    return key;
}

void prepare(const PrepKey& key, EvalWork& w) {
    for (int t = key.ts; t <= key.te; ++t) {
        float xo = QOBS_T(key.nb, t);
        float xs = QSIM_T(key.nb, t);
        int ev = 1;
        // Both thresholds are inclusive and test the observed discharge before any logarithm.
        if (key.lower > xo || xo > key.upper) ev = 0;
        if (key.take_log) {
            w.XSIMRAW_CS(t) = xs;
            if (xo > 0.0f && xs > 0.0f) {
                xo = std::log(xo);
                xs = std::log(xs);
            } else {
                ev = 0;
            }
        }
        const int month = NMONTH(t);
        if (month < 1 || month > 12 || !key.month_on[month]) ev = 0;
        w.XOBS_CS(t) = xo;
        w.XSIM_CS(t) = xs;
        w.EVAL_CS(t) = ev;
    }
}

[[noreturn]] void stop_on_statistic_number() {
    free_line("ERROR: Regarding the calc of the objective function!");
    free_line("of_ispec could not be found");
    free_line("Press Key to end program");
    wait_for_enter();
    stop_with_message("ERROR: Regarding the calc of the objective function!");
}

// The value of statistic s (1..STAT_NUM) on the prepared series, by the routine of its catalogue
// row. The peak statistic searches the simulated discharge itself, also where the logarithms are
// compared.
float statistic_value(int s, const PrepKey& key, int lag, const EvalWork& w) {
    const StatisticSeries series{w.XSIM_CS, w.XOBS_CS, key.take_log ? w.XSIMRAW_CS : w.XSIM_CS, key.ts, key.te,
                                 w.EVAL_CS, lag, key.take_log};
    return statistic_row(s).value(series);
}

}  // namespace

void compute_statistics() {
    EvalWork& w = work();
    PrepKey prepared;
    bool have_prepared = false;
    for (int k = 1; k <= OF_NUM; ++k) {
        const int s = OF_ISPEC(k, OF_STATISTIC);
        if (s < 1 || s > STAT_NUM) stop_on_statistic_number();
        const PrepKey key = key_of(k);
        if (!have_prepared || !key.same_as(prepared)) {
            prepare(key, w);
            prepared = key;
            have_prepared = true;
        }
        OF_VAL(k) = statistic_value(s, key, OF_ISPEC(k, OF_LAG), w);
    }
}

}  // namespace talven
