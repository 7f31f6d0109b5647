// The temperature file from which the monthly mean temperatures are computed, on arbitrary bytes,
// as text or as binary records (the first byte of an input chooses: odd for binary, the form that
// MetDefaults.txt then gives), over a period of three hourly steps from 2000-10-01 00:00 for the
// fixture basin's five zones: read or refused, never a crash, a hang or a write outside the
// arrays. The text reader has small bounds that the inputs reach (fuzz::SMALL_CAPACITIES). A
// refusal names only lines (records, of a binary file) the file has; the monthly means are
// numbers: a record holds finite temperatures only, so a sum of them may go beyond the largest
// 32-bit real (to infinity) only where the temperatures come near it, but never becomes NaN.
#include <cmath>
#include <cstdlib>
#include <string>

#include "forcing/monthly_temperature.hpp"
#include "fuzz/choice_target.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

// One temperature file, as binary records where `binary`.
void compute_monthly_means(bool binary, const std::string& file) {
    fuzz::write_text_file("input/temperature_fuzz.txt", file);
    fuzz::write_text_file("input/MetDefaults.txt", std::string("ASCIIorBIN\n") + (binary ? "1" : "0") +
                                                       "\nPRECFILE\ntemperature_fuzz.txt\nTEMPFILE\n"
                                                       "temperature_fuzz.txt\nETPCONTROL\n0\n");
    fuzz::set_three_hour_period();
    std::string console;
    const bool stopped = fuzz::run_reader([] { compute_tmmon(); }, &console);
    if (binary) fuzz::check_named_records(console, file, 4LL * (5 + ZONE_COUNT));
    else fuzz::check_named_lines(console, file);
    if (stopped) return;
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ)
            for (int m = 1; m <= 12; ++m)
                if (std::isnan(TMMON_B(NB, IZ, m))) std::abort();
}

}  // namespace

const fuzz::ChoiceTarget fuzz::CHOICE_TARGET{true, compute_monthly_means};
