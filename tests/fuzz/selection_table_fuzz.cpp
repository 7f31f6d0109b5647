// The parameter selection table on arbitrary text, with the selector in column 3 to 6 (from the
// first byte of an input), through its reader: every row read or the table refused, never a crash
// or a hang. Its reader has small bounds that the inputs reach, with a line limit above the 5000
// characters of a line that the table reads (8192 characters), so that a value
// cut by them is met. The capacity of characters without a value is as large: the table reads the
// part of a line that it takes once more in memory, and a part of blanks alone (a header of 5000
// blanks) must not reach that capacity, as it never does in the program, whose capacity is far
// larger. A refusal names only lines the file has; each row read stands on a line of
// the file after the header and after the row before it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calibration/selection_table.hpp"
#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

constexpr ReaderCeiling CAPACITIES{8192, 32, 8192};

}  // namespace

// Inputs reach each bound of the reader (one byte more for the column).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize_target(argc, argv, 1 + fuzz::capacities_reached(CAPACITIES), fuzz::reader_bounds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::begin_input(false, CAPACITIES, size);
    if (size == 0) return 0;
    const int K = 3 + data[0] % 4;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::write_text_file("input/selection_fuzz.txt", text);
    const long lines = static_cast<long>(fuzz::lines_of(text).size());
    SelectionTableReader table("selection_fuzz.txt", K);
    SelectionRow row{};
    long previous = 1;
    while (table.next_row(row)) {
        if (row.line <= previous || row.line > lines) std::abort();
        previous = row.line;
    }
    if (table.refused()) {
        fuzz::bounds_reached().stopped(table.refusal());
        fuzz::check_named_lines(table.refusal(), text);
    }
    return 0;
}
