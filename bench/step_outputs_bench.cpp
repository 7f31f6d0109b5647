// The serial work that a single run with step outputs adds to every time step, for a basin of
// 16 subbasins and 5049 zones: BM_ExtendedStepOutput runs the level-2 writer (aggregation of 17
// quantities, series files, runoff depths, meteorological, glacier and monthly tables) over a run
// of STEPS steps (time per run); BM_ZoneRasters writes the twelve grid files of one step for a
// grid of 300 x 300 cells with two zones per cell (180000 table rows).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "results/step_output.hpp"
#include "results/zone_rasters.hpp"
#include "results/zones_for_cells.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace talven;
namespace fs = std::filesystem;

constexpr int STEPS = 200;
constexpr int GRID = 300;

// The scratch working folder with output/ and the twelve grid folders, entered by each benchmark.
bench::ScratchFolder scratch("step-outputs");

void enter_scratch_folder() {
    const fs::path& dir = scratch.dir();
    for (const char* f : {"snowfall", "MELT", "SWE", "Sublimation", "EVAPOAkt", "SoilMoist", "SurFlow",
                          "InterFlow", "GWnew", "EVAPOPot", "Prec", "LT"})
        fs::create_directories(dir / "output" / "grid" / f);
    fs::create_directories(dir / "input");
    fs::current_path(dir);
}

void set_up_basin() {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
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
            for (Array2<float>* a : {&TZON_B, &PZON_B, &ETATZON_B, &QABZON_B, &SWWZON_B, &BW0ZON_B})
                (*a)(NB, IZ) = 0.01f * static_cast<float>(IZ % 97);
        }
        EZFL_B(NB) = area;
        DFGEB_B(NB) = area;
    }
    ZONE_COUNT = NZ;
    SC_FLAG = 1;
    IDAY = STEPS;
    for (int ND = 1; ND <= STEPS; ++ND) {
        NYEAR(ND) = 2001;
        NMONTH(ND) = 1 + (ND - 1) / 100;
        NDAY(ND) = 1 + ((ND - 1) / 24) % 28;
        NHOUR(ND) = (ND - 1) % 24;
        RDT(ND) = 1.0f;
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            QSIM_T(NB, ND) = static_cast<float>(NB);
            QOBS_T(NB, ND) = static_cast<float>(NB) - 0.5f;
        }
    }
}

void BM_ExtendedStepOutput(benchmark::State& state) {
    enter_scratch_folder();
    set_up_basin();
    for (auto _ : state)
        for (int ND = 1; ND <= IDAY; ++ND) write_extended_step_output(ND);
}
BENCHMARK(BM_ExtendedStepOutput)->Unit(benchmark::kMillisecond);

void BM_ZoneRasters(benchmark::State& state) {
    enter_scratch_folder();
    set_up_basin();
    {
        std::ofstream f("input/zones_for_cells.txt");
        f << "write_output:\n1\nraster_header:\nncols " << GRID << "\nnrows " << GRID
          << "\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -9999\n\n---\nzone row col weight\n";
        for (int r = 1; r <= GRID; ++r)
            for (int c = 1; c <= GRID; ++c) {
                const int zone = 1 + ((r - 1) * GRID + c - 1) % ZONE_COUNT;
                f << zone << ' ' << r << ' ' << c << " 0.4\n";
                f << 1 + zone % ZONE_COUNT << ' ' << r << ' ' << c << " 0.6\n";
            }
        f << "file_end\n";
    }
    ZONES_FILE = "zones_for_cells.txt";
    read_zones_for_cells();
    for (auto _ : state) write_zone_rasters(1);
}
BENCHMARK(BM_ZoneRasters)->Unit(benchmark::kMillisecond);

}  // namespace
