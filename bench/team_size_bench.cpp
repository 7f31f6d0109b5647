// Where a further thread stops paying: one year of hourly steps (binary forcing, run mode 2) on
// small synthetic basins of one subbasin (model_run_basin.hpp with fewer zones), each run with a
// forced team of 1, 2, 4 and 8 threads.
//   BM_TeamSize/zones:Z/team:T   counter ns_per_zone_step (wall time per zone and step) and
//                                zones_per_thread
// The rule of the model run (ZONES_PER_THREAD in src/control/team_size.hpp) is read from these
// figures: a team pays while Z / T zones per thread run faster than with fewer threads.
//   BM_TeamChoice/zones:Z/choice:C  the same runs, C = 0 with the team the program chooses itself
//                                (no OMP_NUM_THREADS: the processors of the mask less the busy
//                                ones, at least half of them) and C = 1 with a team of all
//                                processors; counter threads (the team of the last run). Run the
//                                two alternately to compare them on the same machine state.
// Before every run the busy processors are sampled as the program samples them at the start of a
// run; the sample (BUSY_SAMPLE_MS) is not part of the timed run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/busy_processors.hpp"
#include "model/run_model.hpp"
#include "control/team_size.hpp"
#include "model_run_basin.hpp"

namespace {

using namespace talven;
using namespace talven::bench;

struct SmallBasins {
    std::map<int, fs::path> folders;
    ~SmallBasins() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        for (const auto& [zones, dir] : folders) fs::remove_all(dir, ec);
    }
};

fs::path small_basin(int zones) {
    static SmallBasins basins;
    if (auto it = basins.folders.find(zones); it != basins.folders.end()) return it->second;
    const fs::path dir =
        fs::temp_directory_path() / ("talven-bench-team-" + std::to_string(zones) + "-" + std::to_string(::getpid()));
    write_synthetic_basin(dir, StepLength::Hourly, ForcingForm::Binary, BasinShape{1, zones});
    basins.folders[zones] = dir;
    return dir;
}

// The settings of a start without OMP_NUM_THREADS and OMP_DYNAMIC, with the busy processors
// sampled now. The program takes this sample of BUSY_SAMPLE_MS at the start of its first run with
// a team and again every BUSY_MEASURE_SECONDS, forced teams included; here it is taken before each
// run, outside the timed part, and handed to the run, which then samples nothing itself.
TeamSettings settings_sampled_now() {
    TeamSettings s;
    s.processors = program_processor_count();
    s.max_threads = s.processors;
    s.dynamic = true;
    s.busy = busy_processors_now(BUSY_SAMPLE_MS);
    return s;
}

// Runs the model on the small basin of `zones` zones once per iteration with the team that
// team_of(settings) gives for the settings sampled just before the run, timing the runs (the runs
// alone, not the sample); sets ns_per_zone_step.
template <class TeamOf>
void time_runs(benchmark::State& state, int zones, TeamOf team_of) {
    const fs::path dir = small_basin(zones);
    write_defaults(dir, period_of(StepLength::Hourly), 0, 0);
    enter_basin(dir, 2);
    double ns = 0.0;
    TeamSettings settings;
    console_capture_begin();
    for (auto _ : state) {
        state.PauseTiming();
        settings = settings_sampled_now();
        set_team_settings_seam(&settings);
        set_team_size_seam(team_of(settings));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        run_model();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    console_capture_end();
    set_team_size_seam(0);
    set_team_settings_seam(nullptr);
    const double zone_steps = static_cast<double>(ZONE_COUNT) * static_cast<double>(IDAY);
    state.counters["ns_per_zone_step"] = ns / (static_cast<double>(state.iterations()) * zone_steps);
}

void BM_TeamSize(benchmark::State& state) {
    const int zones = static_cast<int>(state.range(0));
    const int team = static_cast<int>(state.range(1));
    time_runs(state, zones, [team](const TeamSettings&) { return team; });
    state.counters["zones_per_thread"] = static_cast<double>(zones) / team;
}

void BM_TeamChoice(benchmark::State& state) {
    const int zones = static_cast<int>(state.range(0));
    const bool all_processors = state.range(1) == 1;
    int threads = 0;
    time_runs(state, zones, [&](const TeamSettings& settings) {
        // The program's own choice for the settings of the run, or all processors.
        threads = all_processors ? settings.processors : team_size_for(zones, settings);
        return threads;
    });
    state.counters["threads"] = threads;
}
BENCHMARK(BM_TeamChoice)
    ->ArgNames({"zones", "choice"})
    ->ArgsProduct({{960}, {0, 1}})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TeamSize)
    ->ArgNames({"zones", "team"})
    ->ArgsProduct({{8, 16, 32, 64, 128, 256, 960}, {1, 2, 4, 8}})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
