// Loading the zone values of a step (read_zone_meteo_records, the serial part of every step of a
// model run, then every zone taking its values of the step, as the zone loop does): one full run
// over the steps of a basin of 5049 zones, precipitation and temperature, as text and as binary
// files. Reported time is per run; divide by the steps for one step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "control/model_data.hpp"
#include "forcing/zone_meteo_step.hpp"
#include "forcing/zone_value_files.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace talven;

constexpr int STEPS = 100;
constexpr int BEFORE = 20;  // records before the start record

void set_up_basin() {
    allocate_model_arrays();
    NB_COUNT = 6;
    ZONE_COUNT = 5049;
    int k = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        IZONE_B(NB) = NB < NB_COUNT ? 842 : 5049 - 5 * 842;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            ++k;
            NZ_B(NB, IZ) = k;
            NB_NZ(k) = NB;
            IZ_NZ(k) = IZ;
        }
    }
    START_YEAR = 2000, START_MONTH = 1, START_DAY = 2, START_HOUR = 0, START_MINUTE = 0;
    IDAY = STEPS;
    for (int ND = 1; ND <= STEPS; ++ND) {
        NYEAR(ND) = 2000, NMONTH(ND) = 1, NDAY(ND) = 2 + (ND - 1) / 24, NHOUR(ND) = (ND - 1) % 24, NMINUTE(ND) = 0;
    }
    RUN_MODE = 1;
}

void write_files(const std::filesystem::path& dir, bool binary) {
    for (const char* name : {"prec", "temp"}) {
        std::ofstream out(dir / "input" / (std::string(name) + (binary ? ".bin" : ".txt")), std::ios::binary);
        for (int r = 0; r < BEFORE + STEPS; ++r) {
            const int day = r < BEFORE ? 1 : 2 + (r - BEFORE) / 24;
            const int hour = r < BEFORE ? r : (r - BEFORE) % 24;
            const int date[5] = {2000, 1, day, hour, 0};
            if (binary) {
                out.write(reinterpret_cast<const char*>(date), sizeof date);
                for (int k = 1; k <= ZONE_COUNT; ++k) {
                    const float v = 0.013f * static_cast<float>(k % 977) - 3.5f;
                    out.write(reinterpret_cast<const char*>(&v), 4);
                }
            } else {
                out << date[0] << ' ' << date[1] << ' ' << date[2] << ' ' << date[3] << ' ' << date[4];
                char buf[32];
                for (int k = 1; k <= ZONE_COUNT; ++k) {
                    std::snprintf(buf, sizeof buf, " %.4f", 0.013 * (k % 977) - 3.5);
                    out << buf;
                }
                out << '\n';
            }
        }
    }
    std::ofstream met(dir / "input" / "MetDefaults.txt");
    met << "ASCIIorBIN\n" << (binary ? 1 : 0) << "\nPRECFILE\nprec" << (binary ? ".bin" : ".txt") << "\nTEMPFILE\ntemp"
        << (binary ? ".bin" : ".txt") << "\nETPCONTROL\n0\n";
}

void ZoneValueRun(benchmark::State& state) {
    const bool binary = state.range(0) == 1;
    bench::ScratchFolder scratch("zone-values-" + std::to_string(binary));
    const auto dir = scratch.dir();
    std::filesystem::create_directories(dir / "input");
    std::filesystem::current_path(dir);
    set_up_basin();
    write_files(dir, binary);
    for (auto _ : state) {
        for (int ND = 1; ND <= IDAY; ++ND) talven::test::load_zone_meteo_step(ND);
        benchmark::DoNotOptimize(DATATZON_B(1, 1));
    }
    state.counters["steps"] = STEPS;
    state.SetLabel(binary ? "binary" : "text");
}

BENCHMARK(ZoneValueRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
