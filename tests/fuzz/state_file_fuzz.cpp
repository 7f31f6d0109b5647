// The state file of the fixture basin (five snow classes) on arbitrary text: read or refused,
// never a crash, a hang or a write outside the state arrays. Its reader has small bounds that the
// inputs reach (fuzz::SMALL_CAPACITIES); the file is read from its first line, so a first line
// beyond one of them is refused (the rest of a file taken may be left unread).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"
#include "model/state_file.hpp"

using namespace talven;

// Inputs reach each bound of the reader.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize_target(argc, argv, fuzz::SMALL_CAPACITIES_REACHED, fuzz::reader_bounds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::begin_input(true, fuzz::SMALL_CAPACITIES, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::write_text_file("input/statevar.dmp", text);
    IKL = 5;
    RUN_MODE = 1;
    std::string console;
    const bool stopped = fuzz::run_reader([] { load_state_variables(); }, &console);
    fuzz::check_named_lines(console, text);
    if (!stopped && !fuzz::within_capacities(text.substr(0, text.find('\n')), fuzz::SMALL_CAPACITIES)) std::abort();
    return 0;
}
