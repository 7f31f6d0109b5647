// The serial work of output level 3 for a basin of 16 subbasins and 5049 zones:
// BM_FullStepOutput/OUTCONTROL runs the level-3 writer over a run of STEPS steps (time per run;
// /0 without zone period sums and tables, /2 with them and two snapshot tables, so the
// difference is the zone period sums, two snapshots and the 17 zone-mean tables of the last
// step); BM_ZonePeriodSums adds one counted step into the zone period sums (time per step).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "results/full/full_step_output.hpp"
#include "results/full/zone_period_sums.hpp"
#include "results/output_arrays.hpp"
#include "results/output_quantities.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace talven;
namespace fs = std::filesystem;

constexpr int STEPS = 48;

// The scratch working folder with output/ and input/, entered by each benchmark.
bench::ScratchFolder scratch("full-step-output");

void enter_scratch_folder() {
    const fs::path& dir = scratch.dir();
    fs::create_directories(dir / "output");
    fs::create_directories(dir / "input");
    fs::current_path(dir);
}

void set_up_basin() {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
    allocate_output_arrays();
    NB_COUNT = 16;
    int NZ = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        IZONE_B(NB) = NB < NB_COUNT ? 316 : 5049 - 15 * 316;
        LINK_TO(NB) = NB < NB_COUNT ? NB + 1 : 0;
        BASIN_SIM(NB) = 1;
        float area = 0.0f;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            NZ_B(NB, IZ) = ++NZ;
            DFZON_B(NZ) = 0.5f + 0.001f * static_cast<float>(IZ);
            area = area + DFZON_B(NZ);
            for (int q = 1; q <= QUANTITY_COUNT; ++q)
                (*const_cast<Array2<float>*>(quantity(q).zone))(NB, IZ) = 0.01f * static_cast<float>((IZ + q) % 97);
            QAB4ZON_T(NB, IZ) = 0.02f * static_cast<float>(IZ % 89);
        }
        EZFL_B(NB) = area;
        DFGEB_B(NB) = area;
    }
    ZONE_COUNT = NZ;
    SC_FLAG = 1;
    SPINUP = 0;
    PROJECTINFO = "[none]";
    IDAY = STEPS;
    for (int ND = 1; ND <= STEPS; ++ND) {
        NYEAR(ND) = 2001;
        NMONTH(ND) = 1 + (ND - 1) / 24;
        NDAY(ND) = 1;
        NHOUR(ND) = (ND - 1) % 24;
        RDT(ND) = 1.0f;
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            QSIM_T(NB, ND) = static_cast<float>(NB);
            QOBS_T(NB, ND) = static_cast<float>(NB) - 0.5f;
        }
    }
}

void BM_FullStepOutput(benchmark::State& state) {
    enter_scratch_folder();
    set_up_basin();
    OUTCONTROL = static_cast<int>(state.range(0));
    for (auto _ : state)
        for (int ND = 1; ND <= IDAY; ++ND) write_full_step_output(ND);
}
BENCHMARK(BM_FullStepOutput)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ZonePeriodSums(benchmark::State& state) {
    enter_scratch_folder();
    set_up_basin();
    add_zone_period_sums(1);
    for (auto _ : state) add_zone_period_sums(2);
}
BENCHMARK(BM_ZonePeriodSums)->Unit(benchmark::kMicrosecond);

}  // namespace
