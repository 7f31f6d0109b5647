// The parameter file with the basin topology on arbitrary text: the program either reads it or
// refuses it; it never crashes, hangs or reads outside an array.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.hpp"

using namespace talven;

// Inputs reach the reader's line limit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::set_max_len(argc, argv, DEFAULT_LINE_LIMIT + fuzz::BEYOND_BOUND);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process(false);
    fuzz::write_text_file("input/fuzz_params.txt", std::string(reinterpret_cast<const char*>(data), size));
    PARAFILE = "fuzz_params.txt";
    fuzz::run_reader([] {
        read_parameter_file();
        determine_topology();
    });
    return 0;
}
