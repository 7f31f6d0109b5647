// The state file of the fixture basin (five snow classes) on arbitrary text: read or refused,
// never a crash, a hang or a write outside the state arrays.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "model/state_file.hpp"

using namespace talven;

// Inputs reach the reader's line limit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::set_max_len(argc, argv, DEFAULT_LINE_LIMIT + fuzz::BEYOND_BOUND);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process(true);
    fuzz::write_text_file("input/statevar.dmp", std::string(reinterpret_cast<const char*>(data), size));
    IKL = 5;
    RUN_MODE = 1;
    fuzz::run_reader([] { load_state_variables(); });
    return 0;
}
