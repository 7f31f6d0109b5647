// The zone-value files (precipitation and temperature, one file for both) on arbitrary bytes, as
// text or as binary records (the first byte of an input chooses: odd for binary, the form that
// MetDefaults.txt then gives), read step by step through a single run of three hourly steps from
// 2000-10-01 00:00 for the fixture basin's five zones: read or refused, never a crash, a hang or a
// write outside the zone arrays. The text reader has small bounds that the inputs reach
// (fuzz::SMALL_CAPACITIES). A refusal names only lines (records, of a binary file) the file has;
// the zones of every step read take finite values.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "forcing/zone_meteo_step.hpp"
#include "forcing/zone_value_files.hpp"
#include "fuzz/choice_target.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

void check_zone_values() {
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ)
            if (!std::isfinite(DATAPZON_B(NB, IZ)) || !std::isfinite(DATATZON_B(NB, IZ))) std::abort();
}

// One zone-value file, as binary records where `binary`.
void read_zone_values(bool binary, const std::string& file) {
    // A new name for every input: a file is searched for its start record again only when its
    // name, size or time of change differ from the run before.
    static long inputs = 0;
    const std::string name = "zone_values_" + std::to_string(++inputs) + ".txt";
    fuzz::write_text_file("input/" + name, file);
    fuzz::write_text_file("input/MetDefaults.txt", std::string("ASCIIorBIN\n") + (binary ? "1" : "0") +
                                                       "\nPRECFILE\n" + name + "\nTEMPFILE\n" + name +
                                                       "\nETPCONTROL\n0\n");
    fuzz::set_three_hour_period();
    RUN_MODE = 0;
    std::string console;
    fuzz::run_reader(
        [] {
            for (int ND = 1; ND <= IDAY; ++ND) {
                test::load_zone_meteo_step(ND);
                check_zone_values();
            }
        },
        &console);
    std::filesystem::remove("input/" + name);
    if (binary) fuzz::check_named_records(console, file, 4LL * (5 + ZONE_COUNT));
    else fuzz::check_named_lines(console, file);
}

}  // namespace

const fuzz::ChoiceTarget fuzz::CHOICE_TARGET{true, read_zone_values};
