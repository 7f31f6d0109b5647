// Insertion of one candidate into a Pareto archive of up to 10000 members with 352 objectives and
// 58 parameters, as the multi-objective methods do after every model run.
#include <benchmark/benchmark.h>

#include "calibration/calibration_data.hpp"
#include "methods/pareto_archive.hpp"
#include "statistics/statistics_data.hpp"

using namespace talven;

namespace {

// Members j = 1..n on one front: equal in every objective but the last two, (j, -j) there, so
// that every comparison runs through all objectives before it decides.
void put_member(int j, ParameterVector& p, Array1<float>& f) {
    for (int i = 1; i <= MAXPARAM; ++i) p(i) = static_cast<float>(j) + 0.001f * static_cast<float>(i);
    for (int k = 1; k <= MAXOF - 2; ++k) f(k) = 1.0f;
    f(MAXOF - 1) = static_cast<float>(j);
    f(MAXOF) = -static_cast<float>(j);
}

void fill(ParetoArchive& archive, int n, ParameterVector& p, Array1<float>& f) {
    allocate_calibration_data();
    P_NUM = MAXPARAM;
    OF_NUM = MAXOF;
    put_member(1, p, f);
    pareto_start(archive, p, f, f);
    for (int j = 2; j <= n; ++j) {
        put_member(j, p, f);
        pareto_insert(archive, p, f, f);
    }
}

// A candidate equal to a member in every objective: that member leaves, the candidate is appended
// and the size of the archive stays the same.
void BM_ParetoInsertReplacing(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ParameterVector p = make_parameter_vector();
    Array1<float> f{Bounds{1, MAXOF}};
    ParetoArchive archive;
    fill(archive, n, p, f);
    int j = 0;
    for (auto _ : state) {
        j = j % n + 1;
        put_member(j, p, f);
        pareto_insert(archive, p, f, f);
        benchmark::DoNotOptimize(archive.NSETS);
    }
}
BENCHMARK(BM_ParetoInsertReplacing)->Arg(1000)->Arg(9999);

// A candidate that the member with the worst last objective covers: refused.
void BM_ParetoInsertRefused(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ParameterVector p = make_parameter_vector();
    Array1<float> f{Bounds{1, MAXOF}};
    ParetoArchive archive;
    fill(archive, n, p, f);
    put_member(n, p, f);
    f(MAXOF) = 0.0f;
    for (auto _ : state) {
        pareto_insert(archive, p, f, f);
        benchmark::DoNotOptimize(archive.NSETS);
    }
}
BENCHMARK(BM_ParetoInsertRefused)->Arg(1000)->Arg(9999);

}  // namespace
