// The key files on arbitrary text: input/defaults.txt, or input/MetDefaults.txt (the first byte of
// an input chooses: odd for MetDefaults.txt), through their readers: read or refused, never a
// crash or a hang. The reader has small bounds that the inputs reach (fuzz::SMALL_CAPACITIES) and
// the line bound of a key file, KEY_FILE_LINES. A key file is read to its end, so a file taken is
// within them all. A refusal names only lines the file has; the input file names taken lie inside
// the working folder (numbers are taken as written: their users say what a value means).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/defaults_file.hpp"
#include "control/file_names.hpp"
#include "control/key_file.hpp"
#include "forcing/zone_value_files.hpp"
#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

void check_defaults_taken() {
    for (const Text50* name : {&DATAFILE, &PARAFILE, &ADDFLUXFILE})
        if (input_name_fault(name->str(), Text50::length()) != NameFault::None) std::abort();
}

}  // namespace

// Inputs reach each bound: the reader's, and the line bound of a key file with lines of two bytes
// (a value and its line end), one byte more for the choice of file.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::size_t line_bound_bytes = 2 * (KEY_FILE_LINES + 1);
    fuzz::initialize_target(argc, argv, 1 + std::max(fuzz::SMALL_CAPACITIES_REACHED, line_bound_bytes) + fuzz::BEYOND_BOUND,
                            fuzz::reader_bounds_and_line_bound());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Choice input;
    if (!fuzz::begin_input(false, fuzz::SMALL_CAPACITIES, data, size, input)) return 0;
    const bool met = input.second;
    const std::string& text = input.file;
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
    if (stopped) return 0;
    if (!fuzz::within_capacities(text, fuzz::SMALL_CAPACITIES) ||
        static_cast<long>(fuzz::lines_of(text).size()) > KEY_FILE_LINES)
        std::abort();
    if (!met) check_defaults_taken();
    return 0;
}
