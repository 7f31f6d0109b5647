// Writes the input files of the basins of the regression check (tools/record_regression.sh):
//   write_regression_basins fixture DIR   forcing of the small fixture basin (DIR holds a copy of
//                                         tests/fixtures/basin_small) and its zones-for-cells file
//   write_regression_basins hourly DIR    the synthetic 16 x 300 basin of the benchmarks, hourly
//   write_regression_basins daily DIR     the same basin, daily steps
// The synthetic basins get their defaults file from the script (through the "defaults" mode):
//   write_regression_basins defaults DIR hourly|daily START END LEVEL OUTCONTROL
// with dates as "y-m-d-h". In-process runs with a given number of threads, whatever the machine's
// load:
//   write_regression_basins run DIR THREADS RUNMODE [qsim]
// loads the basin in DIR as the benchmarks do (with its additional inflows when the defaults ask
// for them; with "qsim", subbasin 1 not simulated and fed from the QSim file), runs the model on
// exactly THREADS threads and writes the simulated discharge of every step (QSIM_T, raw 32-bit
// values) to DIR/output/qsim.bin besides the run's own result files; in run mode 1 also the
// subbasin snow depths of every step (SHGEB_STORE) to DIR/output/snowdepth.bin.
// Built with the release build (the target write_regression_basins in build/), with the flags and
// the library of the program; not part of the program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../bench/model_run_basin.hpp"
#include "forcing/addflux_file.hpp"
#include "forcing/basin2_forcing.hpp"
#include "forcing/qsim_file.hpp"
#include "model/run_model.hpp"
#include "model/state_file.hpp"

#include <omp.h>

namespace talven {
// The forced team size of the model run, where the library has one.
void set_team_size_seam(int threads) __attribute__((weak));
}  // namespace talven

namespace {

talven::RecordDate parse_date(const std::string& text) {
    int y = 0, m = 0, d = 0, h = 0;
    std::sscanf(text.c_str(), "%d-%d-%d-%d", &y, &m, &d, &h);
    return talven::test::date_of(y, m, d, h, 0);
}

const char* ZONES_FOR_CELLS =
    "write_output:\n1\n"
    "nd_start:\n1\n"
    "nd_end:\n3\n"
    "raster_header:\n"
    "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1000\nNODATA_value -9999\nprojection none\n"
    "---\n"
    "zone row col weight\n"
    "1 1 1 1\n2 1 2 1\n3 1 3 0.5\n4 1 3 0.5\n5 2 1 1\n5 2 2 1\n"
    "file_end\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace talven::bench;
    if (argc < 3) {
        std::fprintf(stderr, "usage: write_regression_basins fixture|hourly|daily|defaults DIR ...\n");
        return 1;
    }
    const std::string mode = argv[1];
    const fs::path dir = fs::absolute(argv[2]);  // the run changes into it
    if (mode == "fixture") {
        talven::test::write_basin2_forcing(dir);
        talven::test::write_file(dir / "input" / "zones_for_cells.txt", ZONES_FOR_CELLS);
    } else if (mode == "hourly") {
        write_synthetic_basin(dir, StepLength::Hourly, ForcingForm::Binary);
    } else if (mode == "daily") {
        write_synthetic_basin(dir, StepLength::Daily, ForcingForm::Binary);
    } else if (mode == "defaults" && argc == 8) {
        SyntheticPeriod p = period_of(std::string(argv[3]) == "hourly" ? StepLength::Hourly : StepLength::Daily);
        p.start = parse_date(argv[4]);
        p.end = parse_date(argv[5]);
        write_defaults(dir, p, std::atoi(argv[6]), std::atoi(argv[7]));
    } else if (mode == "run" && (argc == 5 || argc == 6)) {
        const int threads = std::atoi(argv[3]);
        const int run_mode = std::atoi(argv[4]);
        enter_basin(dir, run_mode);
        talven::console_capture_begin();
        if (talven::ADDFLUXCONT == 1) talven::read_addflux_file();
        if (argc == 6 && std::string(argv[5]) == "qsim") {
            talven::BASIN_SIM(1) = 0;
            talven::QSIM_FLAG = 1;
            talven::read_qsim_file();
        }
        talven::console_capture_end();
        omp_set_num_threads(threads);
        if (&talven::set_team_size_seam != nullptr) talven::set_team_size_seam(threads);
        talven::console_capture_begin();
        talven::run_model();
        talven::place_state_file();
        talven::console_capture_end();
        std::FILE* f = std::fopen((dir / "output" / "qsim.bin").c_str(), "wb");
        std::fwrite(talven::QSIM_T.data(), sizeof(float), talven::QSIM_T.size(), f);
        std::fclose(f);
        if (run_mode == 1) {
            f = std::fopen((dir / "output" / "snowdepth.bin").c_str(), "wb");
            std::fwrite(talven::SHGEB_STORE.data(), sizeof(float), talven::SHGEB_STORE.size(), f);
            std::fclose(f);
        }
    } else {
        std::fprintf(stderr, "write_regression_basins: unknown mode %s\n", mode.c_str());
        return 1;
    }
    return 0;
}
