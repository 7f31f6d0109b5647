// The free-form reader on arbitrary text: every read ends, every number it accepts is a finite
// value of its type, a line beyond the line limit stops the read (inputs reach the limit), and no
// line beyond the line bound is taken.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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

}  // namespace

// Inputs reach the line limit, and a stop for a line beyond it ends only the current input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::set_max_len(argc, argv, DEFAULT_LINE_LIMIT + fuzz::BEYOND_BOUND);
    set_stop_hook(fuzz::throw_stop);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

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

    // The same text under a small line bound and a small capacity of lines without a value, with a
    // refusal that lets the reads end there: no line beyond the bound is ever taken, by a read, a
    // look ahead or the test for an empty input.
    fuzz::run_reader([&] {
        FreeReader reader;
        const long bound = size > 0 ? 1 + data[0] % 64 : 1;
        reader.set_line_bound(bound);
        reader.set_no_value_bound(size > 1 ? data[1] % 8 : 0);
        reader.set_line_refusal([](const FreeReader&, LineFault) {});
        reader.open_text(text, "fuzz");
        std::string line;
        for (int read = 0; read < 200; ++read) {
            std::int32_t n = 0;
            std::string word;
            const ReadStatus st = read % 3 == 2 ? (reader.peek_line(line) ? ReadStatus::Ok : ReadStatus::EndOfInput)
                                                : reader.read({item(n), item(word)});
            if (reader.line_number() > bound) std::abort();
            if (st == ReadStatus::EndOfInput) break;
        }
        const bool empty = reader.ends_empty();
        if (reader.line_number() > bound) std::abort();
        if (empty && reader.line_fault() != LineFault::None) std::abort();
    });
    return 0;
}
