// Whole model runs (run_model) on the synthetic basin of 16 subbasins x 300 zones with ten snow
// classes (model_run_basin.hpp), generated once per process in scratch folders:
//   BM_ModelRunHourly/threads:n   one year of hourly steps, binary forcing, run mode 2, on 1 thread
//                                 and on all threads: ns per zone-step (counter ns_per_zone_step);
//   BM_ModelRunDaily/form:0|1     20 years of daily steps, binary (0) and text (1) forcing, all
//                                 threads;
//   BM_OutputLevel/level:n        30 days of hourly steps in run mode 0 at output levels 0 to 3
//                                 (level 4 stands for level 3 with the zone tables, OUTCONTROL 2),
//                                 all threads: time per step and the extra time per step of the
//                                 level relative to the level-0 run (counter extra_vs_level0);
// all three run on exactly the threads named, even where the model run would take fewer on a
// machine busy with other work (src/control/team_size.hpp); counter threads: the team of the last
// timed run.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "model/run_model.hpp"
#include "control/team_size.hpp"
#include "model_run_basin.hpp"

namespace {

using namespace talven;
using namespace talven::bench;

// The scratch folders of the generated basins, removed when the process ends.
struct ScratchBasins {
    std::map<std::string, fs::path> folders;
    ~ScratchBasins() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        for (const auto& [key, dir] : folders) fs::remove_all(dir, ec);
    }
};

ScratchBasins& scratch_basins() {
    static ScratchBasins s;
    return s;
}

fs::path basin_folder(StepLength length, ForcingForm form) {
    const std::string key = std::string(length == StepLength::Hourly ? "hourly" : "daily") + "-" +
                            (form == ForcingForm::Binary ? "binary" : "text");
    auto& folders = scratch_basins().folders;
    if (auto it = folders.find(key); it != folders.end()) return it->second;
    const fs::path dir = fs::temp_directory_path() / ("talven-bench-" + key + "-" + std::to_string(::getpid()));
    write_synthetic_basin(dir, length, form);
    folders[key] = dir;
    return dir;
}

// Runs the model once per iteration; ns_per_zone_step is the wall time per zone and step.
void time_model_runs(benchmark::State& state) {
    const double zone_steps = static_cast<double>(ZONE_COUNT) * static_cast<double>(IDAY);
    double ns = 0.0;
    console_capture_begin();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run_model();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(QSIM_T(NB_COUNT, IDAY));
    }
    console_capture_end();
    state.counters["ns_per_zone_step"] = ns / (static_cast<double>(state.iterations()) * zone_steps);
    state.counters["threads"] = last_run_threads();
    state.counters["zones"] = ZONE_COUNT;
    state.counters["steps"] = IDAY;
}

void BM_ModelRunHourly(benchmark::State& state) {
    const fs::path dir = basin_folder(StepLength::Hourly, ForcingForm::Binary);
    write_defaults(dir, period_of(StepLength::Hourly), 0, 0);
    enter_basin(dir, 2);
    omp_set_num_threads(static_cast<int>(state.range(0)));
    set_team_size_seam(static_cast<int>(state.range(0)));
    time_model_runs(state);
    set_team_size_seam(0);
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_ModelRunHourly)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(omp_get_num_procs())
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ModelRunDaily(benchmark::State& state) {
    const ForcingForm form = state.range(0) == 0 ? ForcingForm::Binary : ForcingForm::Text;
    const fs::path dir = basin_folder(StepLength::Daily, form);
    write_defaults(dir, period_of(StepLength::Daily), 0, 0);
    enter_basin(dir, 2);
    omp_set_num_threads(omp_get_num_procs());
    set_team_size_seam(omp_get_num_procs());
    time_model_runs(state);
    set_team_size_seam(0);
}
BENCHMARK(BM_ModelRunDaily)
    ->ArgName("form")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Output levels: run mode 0 over 30 days of hourly steps, result files in the scratch output/.
double level0_ns_per_step = 0.0;

void BM_OutputLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0)) <= 3 ? static_cast<int>(state.range(0)) : 3;
    const int outcontrol = state.range(0) == 4 ? 2 : 0;
    const fs::path dir = basin_folder(StepLength::Hourly, ForcingForm::Binary);
    SyntheticPeriod p = period_of(StepLength::Hourly);
    p.end = talven::test::date_of(2001, 1, 30, 23, 0);
    write_defaults(dir, p, level, outcontrol);
    enter_basin(dir, 0);
    omp_set_num_threads(omp_get_num_procs());
    set_team_size_seam(omp_get_num_procs());
    double ns = 0.0;
    console_capture_begin();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run_model();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        console_capture_end();
        console_capture_begin();
    }
    console_capture_end();
    set_team_size_seam(0);
    const double per_step = ns / (static_cast<double>(state.iterations()) * IDAY);
    if (state.range(0) == 0) level0_ns_per_step = per_step;
    state.counters["us_per_step"] = per_step / 1000.0;
    if (level0_ns_per_step > 0.0)
        state.counters["extra_vs_level0"] = (per_step - level0_ns_per_step) / level0_ns_per_step;
    state.counters["threads"] = last_run_threads();
}
BENCHMARK(BM_OutputLevel)
    ->ArgName("level")
    ->DenseRange(0, 4)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
