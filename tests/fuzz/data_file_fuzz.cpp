// The data file of observed discharge on arbitrary text, for the fixture basin (two subbasins) and
// a simulation period from 2000-10-01 00:00 to 02:00: read or refused, never
// a crash, a hang or a write outside the arrays. Its reader has small bounds that the inputs reach
// (fuzz::SMALL_CAPACITIES). A refusal names only lines the file has; a file taken gives steps
// from the start date to the end date and finite discharges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forcing/observed_data.hpp"
#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

// The records of the file fix the steps: the first carries the start date, the last the end date.
void check_steps_taken() {
    if (IDAY < 1 || IDAY > MAXND) std::abort();
    const auto is_date = [](int ND, int hour) {
        return NYEAR(ND) == 2000 && NMONTH(ND) == 10 && NDAY(ND) == 1 && NHOUR(ND) == hour && NMINUTE(ND) == 0;
    };
    if (!is_date(1, 0) || !is_date(IDAY, 2)) std::abort();
    for (int ND = 1; ND <= IDAY; ++ND)
        for (int NB = 1; NB <= NB_COUNT; ++NB)
            if (!std::isfinite(QOBS_T(NB, ND))) std::abort();
}

}  // namespace

// Inputs reach each bound of the reader.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize_target(argc, argv, fuzz::SMALL_CAPACITIES_REACHED, fuzz::reader_bounds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::begin_input(true, fuzz::SMALL_CAPACITIES, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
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
