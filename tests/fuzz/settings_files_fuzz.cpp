// The key files on arbitrary text: input/defaults.txt, or input/MetDefaults.txt (the first byte of
// an input chooses: odd for MetDefaults.txt), through their readers: read or refused, never a
// crash or a hang. The reader has small bounds that the inputs reach (fuzz::SMALL_CAPACITIES); a
// key file, a regular file here, has no bound of its own on its lines. A key file is read to its
// end, so a file taken is within the reader's bounds. A refusal names only lines the file has; the
// input file names taken lie inside the working folder (numbers are taken as written: their users
// say what a value means).
#include <cstdlib>
#include <string>

#include "control/defaults_file.hpp"
#include "control/file_names.hpp"
#include "forcing/zone_value_files.hpp"
#include "fuzz/choice_target.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

// The input file names taken are valid where the run uses them: an empty parameter or data file
// name is left to the set-up's test of the file, the additional-inflow file is read only where
// ADDFLUXCONT is 1.
void check_defaults_taken() {
    for (const Text50* name : {&DATAFILE, &PARAFILE}) {
        const NameFault fault = input_name_fault(name->str(), Text50::length());
        if (fault != NameFault::None && fault != NameFault::Empty) std::abort();
    }
    if (ADDFLUXCONT == 1 && input_name_fault(ADDFLUXFILE.str(), Text50::length()) != NameFault::None) std::abort();
}

// One key file: defaults.txt, or MetDefaults.txt where `met`.
void read_key_file(bool met, const std::string& text) {
    fuzz::write_text_file(met ? "input/MetDefaults.txt" : "input/defaults.txt", text);
    int ascii_or_bin = 0;
    ETPCONTROL = 0;  // as at the start of the program: a key not given keeps it
    std::string console;
    const bool stopped = fuzz::run_reader(
        [&] {
            if (met) read_met_defaults(ascii_or_bin);
            else read_defaults_file();
        },
        &console);
    fuzz::check_named_lines(console, text);
    if (stopped) return;
    if (!fuzz::within_capacities(text, fuzz::SMALL_CAPACITIES)) std::abort();
    if (!met) check_defaults_taken();
}

}  // namespace

const fuzz::ChoiceTarget fuzz::CHOICE_TARGET{false, read_key_file};
