// Evaluation of the objective table after a model run, as a calibration does it after every
// candidate: compute_statistics, transform_statistics and combine_objectives over the default
// table of 16 subbasins (336 objectives) and 50000 steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "control/model_data.hpp"
#include "control/platform.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

using namespace talven;

namespace {

void set_up_table(bool take_log) {
    set_fp_mode();
    if (!QOBS_T.allocated()) {
        QOBS_T.allocate(Bounds{1, MAXNB}, Bounds{1, MAXND});
        QSIM_T.allocate(Bounds{1, MAXNB}, Bounds{1, MAXND});
        NMONTH.allocate(Bounds{1, MAXND});
    }
    std::mt19937 rng(7);
    std::lognormal_distribution<float> flow(1.0f, 1.0f);
    std::uniform_real_distribution<float> factor(0.7f, 1.3f);
    for (int nb = 1; nb <= MAXNB; ++nb)
        for (int nd = 1; nd <= MAXND; ++nd) {
            const float q = flow(rng);
            QOBS_T(nb, nd) = nd % 97 == 0 ? -999.0f : q;
            QSIM_T(nb, nd) = q * factor(rng);
        }
    for (int nd = 1; nd <= MAXND; ++nd) NMONTH(nd) = 1 + (nd / 720) % 12;
    NB_COUNT = MAXNB;
    IDAY = MAXND;
    SPINUP = 0;
    init_statistics_table();
    default_objective_settings();
    for (int k = 1; k <= OF_NUM; ++k) OF_ISPEC(k, 5) = take_log ? 1 : 0;
}

// The whole chain for the default table (21 statistics per subbasin, PDIFF with 15 peaks).
void BM_EvaluateDefaultTable(benchmark::State& state) {
    set_up_table(state.range(0) == 1);
    for (auto _ : state) {
        compute_statistics();
        transform_statistics();
        combine_objectives();
        benchmark::DoNotOptimize(OFC_NEW);
    }
    state.SetItemsProcessed(state.iterations() * OF_NUM);
}
BENCHMARK(BM_EvaluateDefaultTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A table of 352 Nash-Sutcliffe objectives whose settings differ from one objective to the next
// (so every objective prepares its own series and mask).
void BM_EvaluateDistinctObjectives(benchmark::State& state) {
    set_up_table(false);
    OF_NUM = MAXOF;
    for (int k = 1; k <= OF_NUM; ++k) {
        OF_ISPEC(k, 1) = 1;
        OF_ISPEC(k, 2) = 1 + (k - 1) % MAXNB;
        OF_ISPEC(k, 3) = 1 + k % 2;
        OF_ISPEC(k, 4) = MAXND;
        OF_ISPEC(k, 5) = 0;
        OF_RSPEC(k, 1) = 0.0f;
        OF_RSPEC(k, 2) = 99999.0f;
        OF_RSPEC(k, 3) = 1.0f;
        for (int m = 1; m <= 12; ++m) OF_MON(k, m) = 1;
    }
    for (auto _ : state) {
        compute_statistics();
        transform_statistics();
        combine_objectives();
        benchmark::DoNotOptimize(OFC_NEW);
    }
    state.SetItemsProcessed(state.iterations() * OF_NUM);
}
BENCHMARK(BM_EvaluateDistinctObjectives)->Unit(benchmark::kMillisecond);

}  // namespace
