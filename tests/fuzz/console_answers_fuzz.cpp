// The console's answers on arbitrary text as its input: a dialogue of prompts, round after round,
// that read a whole number, a real and a word, a real of the range of 32-bit reals, a 64-bit real,
// a file name and the Enter key in turn, until the input ends (which stops the program, as every
// end of console input does): never a crash or a hang. A whole number outside 1..9, a real and a
// word whose items cannot be read as such and a real beyond the range of 32-bit reals are refused
// (their characters count toward the bound of refused answers) and the dialogue goes on with the
// next prompt; any other answer that is not the number asked for stops the program with an input
// error, as at the program's own prompts. The console has small bounds that the inputs reach: a
// line limit of 512 characters, 1024 characters in its lines without a value and in its refused
// answers, and its bound on the lines of one answer (ANSWER_LINE_BOUND). A stop names only lines
// the input has; every number taken is finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

constexpr ReaderCeiling CAPACITIES{512, std::numeric_limits<long>::max(), 1024};
constexpr long long REFUSED_CHARACTERS = 1024;

const fuzz::Bound CONSOLE_CHARACTERS{"their characters", "characters in lines without a value in the run"};
const fuzz::Bound ANSWER_LINES{"answer line bound", "gave no answer in "};
const fuzz::Bound REFUSED{"refused characters", "characters in refused answers in the run"};

void check_finite(double v) {
    if (!std::isfinite(v)) std::abort();
}

// The dialogue, round after round, until the end of the input stops it.
void dialogue() {
    for (long round = 0;; ++round) {
        console_prompt("a whole number from 1 to 9: ");
        std::int32_t n = 0;
        read_answer({item(n)});
        if (n < 1 || n > 9) console_answer_refused();

        console_prompt("a real and a word: ");
        float x = 0.0f;
        std::string word;
        if (try_read_answer({item(x), item(word)}) == ReadStatus::BadItem) console_answer_refused();
        else check_finite(x);

        console_prompt("a real: ");
        std::string typed;
        if (read_real_answer(x, typed)) check_finite(x);
        else console_answer_refused();

        console_prompt("a 64-bit real: ");
        double y = 0.0;
        read_answer({item(y)});
        check_finite(y);

        console_prompt("a file name: ");
        (void)read_name_answer();
        console_prompt("press Enter");
        wait_for_enter();
    }
}

}  // namespace

// Inputs reach each bound: the longest is that of the lines of one answer, empty lines one byte
// each (they hold no character that counts toward the capacity of characters without a value).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize_target(argc, argv, static_cast<std::size_t>(ANSWER_LINE_BOUND) + 1 + 4 * fuzz::BEYOND_BOUND,
                            {fuzz::LINE_LIMIT, CONSOLE_CHARACTERS, ANSWER_LINES, REFUSED});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process(false);
    set_reader_ceiling(CAPACITIES);
    console_set_refused_character_capacity(REFUSED_CHARACTERS);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::bounds_reached().input(size);
    std::string console;
    const bool stopped = fuzz::run_reader(
        [&] {
            console_use_input_text(text);
            dialogue();
        },
        &console);
    if (!stopped) std::abort();  // only the end of the input ends the dialogue
    fuzz::check_named_lines(console, text);
    return 0;
}
