#pragma once
// The frame of a fuzz target whose input's first byte chooses between two readers or forms of a
// file (odd: the second) and whose other bytes are the file: the reader runs with the small bounds
// of fuzz::SMALL_CAPACITIES, which the inputs reach (one byte more for the choice), and the empty
// input, which holds no choice, is not read. Included by that target alone: it defines the
// target's entry points, and the target defines CHOICE_TARGET.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.hpp"

namespace talven::fuzz {

struct ChoiceTarget {
    bool with_basin;  // the fixture basin is read first (prepare_process)
    // One input: the choice (true for an odd first byte) and the file.
    void (*run)(bool second, const std::string& file);
};
extern const ChoiceTarget CHOICE_TARGET;

}  // namespace talven::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    talven::fuzz::initialize_target(argc, argv, 1 + talven::fuzz::SMALL_CAPACITIES_REACHED,
                                    talven::fuzz::reader_bounds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace talven::fuzz;
    Choice input;
    if (begin_input(CHOICE_TARGET.with_basin, SMALL_CAPACITIES, data, size, input))
        CHOICE_TARGET.run(input.second, input.file);
    return 0;
}
