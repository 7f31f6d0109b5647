// The free-form reader on arbitrary text: every read ends, every number it accepts is a finite
// value of its type; and under small bounds that the inputs reach (line limit, line bound, lines
// without a value and their characters), no line beyond a bound is taken, every line refused is
// refused for the bound it breaks, and the test for an empty input agrees with the count: all
// checked against the lines of the text as split and judged here, not by the reader.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/fixed_text.hpp"
#include "control/free_reader.hpp"
#include "fuzz/fuzz_support.hpp"

using namespace talven;

namespace {

void check_finite(float v) {
    if (!std::isfinite(v)) std::abort();
}
void check_finite(double v) {
    if (!std::isfinite(v)) std::abort();
}

// The bounds a reader is given, and what its lines 1..n hold against them.
struct ReaderBounds {
    std::size_t line_limit;
    long line_bound;
    long lines_without_value;
    long long characters_without_value;
};
struct Tally {
    std::size_t longest = 0;
    long lines_without_value = 0;
    long long characters_without_value = 0;
};
Tally tally(const std::vector<std::string_view>& lines, long n) {
    Tally t;
    for (long k = 0; k < n && k < static_cast<long>(lines.size()); ++k) {
        const std::string_view line = lines[static_cast<std::size_t>(k)];
        if (line.size() > t.longest) t.longest = line.size();
        if (fuzz::without_value(line, k == 0)) {
            ++t.lines_without_value;
            t.characters_without_value += fuzz::characters_without_value(line, k == 0);
        }
    }
    return t;
}

// The lines taken (1..taken) are within every bound; a line refused (taken + 1) breaks the bound
// of the fault, and only that one.
void check_bounds(const std::vector<std::string_view>& lines, const ReaderBounds& b, long taken, LineFault fault) {
    if (taken > static_cast<long>(lines.size())) std::abort();
    const Tally t = tally(lines, taken);
    if (t.longest > b.line_limit || taken > b.line_bound || t.lines_without_value > b.lines_without_value ||
        t.characters_without_value > b.characters_without_value)
        std::abort();
    if (fault == LineFault::None) return;
    if (taken >= static_cast<long>(lines.size())) std::abort();  // a refusal names a line that exists
    const std::string_view next = lines[static_cast<std::size_t>(taken)];
    const bool too_long = next.size() > b.line_limit;
    const bool beyond_bound = taken == b.line_bound;
    const bool no_value = fuzz::without_value(next, taken == 0);
    const bool too_many = no_value && t.lines_without_value == b.lines_without_value;
    const bool too_many_characters =
        no_value && fuzz::characters_without_value(next, taken == 0) > b.characters_without_value - t.characters_without_value;
    // The checks of the reader in its order: the line bound, the length, the count, its characters;
    // a line far too long is refused before its line end is found, before the line bound.
    LineFault expected = LineFault::None;
    if (beyond_bound) expected = LineFault::BeyondBound;
    else if (too_long) expected = LineFault::TooLong;
    else if (too_many) expected = LineFault::NoValueBeyondCapacity;
    else if (too_many_characters) expected = LineFault::NoValueCharactersBeyondCapacity;
    if (fault != expected && !(beyond_bound && too_long && fault == LineFault::TooLong)) std::abort();
}

}  // namespace

// The bounds come from the first bytes of an input: a line limit of 1 to 256 characters, a line
// bound of 1 to 64 lines, 0 to 7 lines without a value and 0 to 511 of their characters; inputs
// reach each of them. A stop ends only the current input.
constexpr std::size_t LONGEST_LIMIT = 256;
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize_target(argc, argv, 8 * LONGEST_LIMIT + fuzz::BEYOND_BOUND,
                            fuzz::reader_bounds_and_line_bound());
    set_stop_hook(fuzz::throw_stop);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::bounds_reached().input(size);

    // Single tokens.
    float f = 0.0f;
    double d = 0.0;
    std::int32_t i = 0;
    if (parse_float(text, f)) check_finite(f);
    if (parse_double(text, d)) check_finite(d);
    (void)parse_int(text, i);

    // Reads of every kind over the whole text, as the input files and answers are read.
    fuzz::run_reader([&] {
        FreeReader reader;
        reader.open_text(text, "fuzz");
        for (int read = 0; read < 10000; ++read) {
            std::int32_t n = 0;
            float x = 0.0f;
            double y = 0.0;
            std::string word;
            FixedText<12> fixed;
            ReadStatus st;
            switch (read % 4) {
                case 0: st = reader.read({item(n), item(x), item(word)}); break;
                case 1: {
                    float values[7] = {};
                    st = reader.read_floats(values, 7);
                    for (int k = 0; k < reader.items_read() && k < 7; ++k) check_finite(values[k]);
                    break;
                }
                case 2: {
                    std::int32_t date[5] = {};
                    float values[3] = {};
                    st = reader.read_record(date, 5, values, 3);
                    for (int k = 5; k < reader.items_read() && k < 8; ++k) check_finite(values[k - 5]);
                    break;
                }
                default: st = reader.read({item(fixed), item(y)}); break;
            }
            if (st == ReadStatus::Ok && read % 4 == 0 && reader.items_read() >= 2) check_finite(x);
            if (st == ReadStatus::EndOfInput) break;
        }
    });

    // The same text under small bounds, with a refusal that lets the reads end there: no line
    // beyond a bound is ever taken, by a read, a look ahead or the test for an empty input, and the
    // line refused breaks the bound the reader names.
    fuzz::run_reader([&] {
        const auto byte = [&](std::size_t k) { return k < size ? data[k] : 0; };
        const ReaderBounds b{1 + (static_cast<std::size_t>(byte(2)) | static_cast<std::size_t>(byte(3)) << 8) % LONGEST_LIMIT,
                       1 + byte(0) % 64, byte(1) % 8, (byte(4) | byte(5) << 8) % 512};
        const std::vector<std::string_view> lines = fuzz::lines_of(text);
        FreeReader reader;
        reader.set_line_limit(b.line_limit);
        reader.set_line_bound(b.line_bound);
        reader.set_no_value_bound(b.lines_without_value);
        reader.set_no_value_character_bound(b.characters_without_value);
        reader.set_line_refusal([](const FreeReader&, LineFault) {});
        reader.open_text(text, "fuzz");
        std::string line;
        for (int read = 0; read < 200; ++read) {
            std::int32_t n = 0;
            std::string word;
            ReadStatus st;
            switch (read % 4) {
                case 2: st = reader.peek_line(line) ? ReadStatus::Ok : ReadStatus::EndOfInput; break;
                case 3: st = reader.next_line_is_blank() ? reader.read(std::span<const FreeItem>{}) : reader.read({item(n), item(word)}); break;
                default: st = reader.read({item(n), item(word)}); break;
            }
            check_bounds(lines, b, reader.line_number(), LineFault::None);
            if (st == ReadStatus::EndOfInput) break;
        }
        const bool empty = reader.ends_empty();
        check_bounds(lines, b, reader.line_number(), reader.line_fault());
        fuzz::bounds_reached().refused(reader.line_fault());
        if (empty) {
            // Empty: every line was taken, and none gives a value.
            if (reader.line_fault() != LineFault::None || reader.line_number() != static_cast<long>(lines.size())) std::abort();
            for (std::size_t k = 0; k < lines.size(); ++k)
                if (!fuzz::without_value(lines[k], k == 0)) std::abort();
        } else if (reader.line_fault() == LineFault::None && reader.line_number() == static_cast<long>(lines.size())) {
            // Not empty at the end: some line gives a value.
            bool any = false;
            for (std::size_t k = 0; k < lines.size(); ++k) any = any || !fuzz::without_value(lines[k], k == 0);
            if (!any) std::abort();
        }
    });
    return 0;
}
