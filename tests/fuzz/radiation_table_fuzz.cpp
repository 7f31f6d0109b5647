// The radiation table input/radmat.par (12 records of 24 values) on arbitrary text: read or
// refused, never a crash, a hang or a write outside the table. Its reader has small bounds that
// the inputs reach (fuzz::SMALL_CAPACITIES). A refusal names only lines the file has; a table
// taken holds finite values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forcing/radiation_table.hpp"
#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

// Inputs reach each bound of the reader.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize_target(argc, argv, fuzz::SMALL_CAPACITIES_REACHED, fuzz::reader_bounds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::begin_input(false, fuzz::SMALL_CAPACITIES, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::write_text_file("input/radmat.par", text);
    static Array2<float> table;
    std::string console;
    const bool stopped = fuzz::run_reader([] { read_radiation_matrix(table); }, &console);
    fuzz::check_named_lines(console, text);
    if (stopped) return 0;
    for (int m = 1; m <= 12; ++m)
        for (int h = 1; h <= 24; ++h)
            if (!std::isfinite(table(m, h))) std::abort();
    return 0;
}
