#pragma once
// Meteorological settings and the zone precipitation, temperature and evapotranspiration files.

#include <span>
#include <string>
#include <string_view>

#include "control/file_names.hpp"
#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"
#include "control/zone_positions.hpp"

namespace talven {

// The keys of input/MetDefaults.txt, in the order in which a key word is tested against them.
std::span<const std::string_view> met_defaults_keys();

// Reads input/MetDefaults.txt: PRECFILE, TEMPFILE, ETPCONTROL, ETPFILE, and the form switch (key
// "ASCIIorBIN") into the caller's variable (the program-wide ASCIIorBIN, or one of the caller's
// own), which keeps its value when the key is missing. The two switches are taken as written: 1
// binary files, any other value text; ETPCONTROL 1 reads the evapotranspiration file, any other
// value none.
void read_met_defaults(int& ascii_or_bin);
// The name of a file setting of MetDefaults.txt (PRECFILE, TEMPFILE or ETPFILE) as the last read
// found it written there, without the blanks around a quoted name: the name to check before the
// file is opened, as the setting itself holds only 50 characters. Empty for any other setting.
const std::string& met_file_name(const Text50& setting);
// The console line that refuses the name of a file setting of MetDefaults.txt (PRECFILE, TEMPFILE
// or ETPFILE, named `key`) for `fault`: "ERROR: the file name of TEMPFILE in MetDefaults.txt is
// empty". A name that is empty because the last read found no value of its key says that instead,
// and that the key may stand beyond the lines looked at when key lines were left unread there.
std::string met_name_fault_line(const Text50& setting, std::string_view key, NameFault fault);

// Before a program start that reads zone-value files more than once (check_inputs_read_again says
// when): reads MetDefaults.txt and refuses, with the file's error number (14 to 16) and `reason`, a
// file in use (with `temperature_only`, the temperature file) that cannot be read again from its
// start.
void check_zone_files_readable_again(bool temperature_only, std::string_view reason);

// The zone values of a model run, in two halves, so that the records of step ND + 1 can be read
// while the zones of step ND take theirs. read_zone_meteo_records(ND) (ND 1..IDAY, called in this
// order once per step of every model run) reads the records of step ND and keeps their values for
// step ND; the values of the step before stay untouched. Step 1 reads the settings, opens the
// files and finds the record of the start date; step IDAY closes the files.
// zone_meteo_of_step(ND) then gives the values of step ND, which the zones of the step take into
// DATAPZON_B, DATATZON_B and, when ETPCONTROL is 1, DATAEZON_B.
void read_zone_meteo_records(int ND);

// The values of each file read for step ND (flat zone k at k - 1) and the zone array they go to;
// take(k, row) hands those of flat zone k to the zone at `row`.
struct ZoneMeteoOfStep {
    int files = 0;
    const float* value[3] = {};
    Array2<float>* zone[3] = {};

    void take(int k, const ZoneRow& row) const {
        for (int i = 0; i < files; ++i) row(*zone[i]) = value[i][k - 1];
    }
};
ZoneMeteoOfStep zone_meteo_of_step(int ND);

}  // namespace talven
