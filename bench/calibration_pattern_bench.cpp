// The calibration pattern on the bundled example basin (one subbasin of five zones, 12418 daily
// steps, text forcing): run_model in run mode 1, compute_statistics and transform_statistics
// back to back, as an optimization method does for every candidate, on one thread. The counter
// runs_per_s is the number of such evaluations per second. BM_CalibrationPatternWithRow adds the
// monitor row of every evaluation, written through to its file as a calibration does (the row of
// the example calibration: 23 parameters, one objective).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "calibration/monitor_file.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "model/run_model.hpp"
#include "model_run_basin.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/statistics_data.hpp"

namespace {

using namespace talven;
namespace fs = std::filesystem;

// The example basin copied into a scratch folder (the source folder is two levels above this file).
fs::path example_folder() {
    static const fs::path dir = [] {
        const fs::path source = fs::path(__FILE__).parent_path().parent_path() / "example" / "input";
        const fs::path d = fs::temp_directory_path() / ("talven-bench-example-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "output");
        fs::copy(source, d / "input", fs::copy_options::recursive);
        return d;
    }();
    return dir;
}

// A monitor row of the example calibration: step, OF_opt, OF_new, one statistic, 23 parameters.
std::string example_monitor_row() { return std::string(5 + 26 * 11, '9'); }

// The evaluations of a calibration; with `row`, each followed by its monitor row written through.
void calibration_pattern(benchmark::State& state, bool row) {
    const fs::path dir = example_folder();
    talven::bench::enter_basin(dir, 1);
    default_objective_settings();
    OPTFILE = "bench_monitor.txt";
    if (row && !open_monitor_file()) {
        state.SkipWithError("the monitor file cannot be created");
        return;
    }
    const std::string text = example_monitor_row();
    omp_set_num_threads(1);
    console_capture_begin();
    for (auto _ : state) {
        run_model();
        compute_statistics();
        transform_statistics();
        benchmark::DoNotOptimize(OF_TRA(1));
        if (row) {
            monitor_line(text);
            write_monitor_through();
        }
        console_capture_end();
        console_capture_begin();
    }
    console_capture_end();
    if (row) close_monitor_file();
    omp_set_num_threads(omp_get_num_procs());
    state.counters["runs_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["zones"] = ZONE_COUNT;
    state.counters["steps"] = IDAY;
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
}

void BM_CalibrationPattern(benchmark::State& state) { calibration_pattern(state, false); }
BENCHMARK(BM_CalibrationPattern)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CalibrationPatternWithRow(benchmark::State& state) { calibration_pattern(state, true); }
BENCHMARK(BM_CalibrationPatternWithRow)->UseRealTime()->Unit(benchmark::kMillisecond);

// The monitor row alone: appended to the file's buffer (/0) or also written through (/1).
void BM_MonitorRow(benchmark::State& state) {
    const fs::path dir = example_folder();
    fs::current_path(dir);
    OPTFILE = "bench_monitor_rows.txt";
    if (!open_monitor_file()) {
        state.SkipWithError("the monitor file cannot be created");
        return;
    }
    const std::string row = example_monitor_row();
    const bool through = state.range(0) == 1;
    for (auto _ : state) {
        monitor_line(row);
        if (through) write_monitor_through();
    }
    close_monitor_file();
    std::error_code ec;
    fs::remove(dir / "output" / "bench_monitor_rows.txt", ec);
    fs::current_path(fs::temp_directory_path(), ec);
}
BENCHMARK(BM_MonitorRow)->ArgName("through")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Removes the scratch copy when the process ends.
struct RemoveExampleCopy {
    ~RemoveExampleCopy() {
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("talven-bench-example-" + std::to_string(::getpid())), ec);
    }
} remove_example_copy;

}  // namespace
