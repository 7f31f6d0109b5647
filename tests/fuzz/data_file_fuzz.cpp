// The data file of observed discharge on arbitrary text, for the fixture basin (two subbasins,
// both simulated) and a period of three hourly steps from 2000-10-01 00:00: read or refused, never
// a crash, a hang or a write outside the arrays. Its reader has small bounds that the inputs reach
// (fuzz::SMALL_CAPACITIES). A refusal names only lines the file has; a file taken gives one step
// per hour of the period, the dates of the period and finite discharges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forcing/observed_data.hpp"
#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

void check_steps_taken() {
    if (IDAY != 3) std::abort();
    for (int ND = 1; ND <= IDAY; ++ND) {
        if (NYEAR(ND) != 2000 || NMONTH(ND) != 10 || NDAY(ND) != 1 || NHOUR(ND) != ND - 1 || NMINUTE(ND) != 0)
            std::abort();
        for (int NB = 1; NB <= NB_COUNT; ++NB)
            if (!std::isfinite(QOBS_T(NB, ND))) std::abort();
    }
}

}  // namespace

// Inputs reach each bound of the reader.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::set_max_len(argc, argv, fuzz::SMALL_CAPACITIES_REACHED);
    fuzz::bounds_reached().set_bounds(fuzz::reader_bounds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process(true);
    set_reader_ceiling(fuzz::SMALL_CAPACITIES);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::bounds_reached().input(size);
    fuzz::write_text_file("input/QOBS_fuzz.txt", text);
    DATAFILE = "QOBS_fuzz.txt";
    fuzz::set_three_hour_period();
    IDAY = 0;
    std::string console;
    const bool stopped = fuzz::run_reader([] { read_observed_data(); }, &console);
    fuzz::check_named_lines(console, text);
    if (!stopped) check_steps_taken();
    return 0;
}
