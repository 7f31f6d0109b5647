// The parameter file with the basin topology on arbitrary text: the program either reads it or
// refuses it; it never crashes, hangs or reads outside an array. Its reader has small bounds that
// the inputs reach (fuzz::PARAMETER_FILE_CAPACITIES, room for the line of the column names of a
// file that can be taken); a file taken is read to its end, so it is within them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

// Inputs reach each bound of the reader.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize_target(argc, argv, fuzz::PARAMETER_FILE_CAPACITIES_REACHED, fuzz::reader_bounds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::begin_input(false, fuzz::PARAMETER_FILE_CAPACITIES, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::write_text_file("input/fuzz_params.txt", text);
    PARAFILE = "fuzz_params.txt";
    bool read = false;
    std::string console;
    fuzz::run_reader(
        [&] {
            read_parameter_file();
            read = true;
            determine_topology();
        },
        &console);
    fuzz::check_named_lines(console, text);
    if (read && !fuzz::within_capacities(text, fuzz::PARAMETER_FILE_CAPACITIES)) std::abort();
    return 0;
}
