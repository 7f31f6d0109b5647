#include "control/console.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "control/file_names.hpp"
#include "control/showable_text.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

struct ConsoleState {
    std::mutex out_mutex;
    std::mutex in_mutex;
    bool capturing = false;
    bool counter_open = false;  // the last text written is a counter item without its line end
    // Standard output: what waits to be written, whether it goes out at every line end (a
    // terminal; -1 before the first write looks), and whether a write of it has failed.
    std::string pending;
    int line_buffered = -1;
    bool lost = false;
    std::string captured;
    std::string prompt;  // the last prompt written (under out_mutex)
    std::unique_ptr<FreeReader> input;
    // Under in_mutex: the prompt of the answer being read, and the refused answers of the run;
    // `refusal_said` while a refusal waits for the next answer to be read.
    std::string asked;
    long refused_answers = 0;
    bool refusal_said = false;
    // Where the answer being read began in the console input; the characters of the answer just
    // refused (from its start to the end of its last line read), and those of the refused answers
    // of the run.
    long answer_start = 0;
    long refused_pending = 0;
    long long refused_characters = 0;
    long long refused_character_capacity = REFUSED_ANSWER_CHARACTERS_CAPACITY;
};

// Standard output is handed to the system in blocks of this size (or at a prompt, a counter item
// and a flush), as the C library's buffer of a file or pipe does.
constexpr std::size_t CONSOLE_BLOCK_BYTES = 4096;

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

// The prompt as a stop names it: its last line without the blanks around it.
std::string prompt_words(std::string_view prompt) {
    const std::size_t line = prompt.find_last_of('\n');
    if (line != std::string_view::npos) prompt.remove_prefix(line + 1);
    const std::size_t first = prompt.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = prompt.find_last_not_of(" \t");
    return std::string(prompt.substr(first, last + 1 - first));
}

[[noreturn]] void stop_at_prompt(std::string_view what, const std::string& prompt) {
    console_line("");
    const std::string where = prompt.empty() ? " while an answer was expected" : " at the prompt \"" + prompt + "\"";
    stop_with_message("ERROR: console input " + std::string(what) + where + " - program stopped");
}

// The console's reader: a line beyond the bound of the answer being read, or beyond the capacity
// of characters without a value, stops naming the prompt; a line too long for any answer stops
// naming the line, as for every input.
std::unique_ptr<FreeReader> console_reader(std::unique_ptr<FreeReader> reader) {
    // A dialogue may hold any number of answers, and blank lines between them: the lines of one
    // answer are bounded instead (ANSWER_LINE_BOUND), blank ones included. Their characters are
    // counted over the whole input, as in every input, with a capacity of the console's own.
    reader->set_no_value_bound(std::numeric_limits<long>::max());
    reader->set_no_value_character_bound(CONSOLE_CHARACTERS_WITHOUT_VALUE);
    reader->set_line_refusal([](const FreeReader& r, LineFault fault) {
        if (fault == LineFault::BeyondBound) {
            stop_at_prompt("gave no answer in " + std::to_string(ANSWER_LINE_BOUND) + " lines", state().asked);
        }
        if (fault == LineFault::NoValueCharactersBeyondCapacity) {
            stop_at_prompt("gave more than " + std::to_string(r.no_value_character_bound()) +
                               " characters in lines without a value in the run",
                           state().asked);
        }
        stop_with_message(r.line_fault_text(fault));
    });
    return reader;
}

// A new console input; no refusal carries over to it. The caller holds the input lock.
void use_input(std::unique_ptr<FreeReader> reader) {
    ConsoleState& s = state();
    s.input = console_reader(std::move(reader));
    s.refused_answers = 0;
    s.refusal_said = false;
    s.answer_start = s.input->tell();
    s.refused_pending = 0;
    s.refused_characters = 0;
}

FreeReader& input() {
    ConsoleState& s = state();
    if (!s.input) use_input(std::make_unique<FreeReader>(stdin, "console input"));
    return *s.input;
}

// Before each answer (the caller holds the input lock): the lines of this answer are counted from
// here, and a refusal said since the last answer counts now, at the prompt asked again, with the
// characters read for the answer refused. Empty when the answer may be read, else what the refused
// answers of the run went beyond.
std::string start_answer() {
    ConsoleState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.out_mutex);
        s.asked = prompt_words(s.prompt);
    }
    FreeReader& in = input();
    in.set_line_bound(in.line_number() + ANSWER_LINE_BOUND);
    s.answer_start = in.tell();
    if (!s.refusal_said) return {};
    s.refusal_said = false;
    if (++s.refused_answers > REFUSED_ANSWERS_CAPACITY) {
        return "gave more than " + std::to_string(REFUSED_ANSWERS_CAPACITY) + " refused answers in the run";
    }
    s.refused_characters += s.refused_pending;
    if (s.refused_characters > s.refused_character_capacity) {
        return "gave more than " + std::to_string(s.refused_character_capacity) +
               " characters in refused answers in the run";
    }
    return {};
}

// Before each answer: everything written so far goes out, so that the prompt is seen. A console
// whose output could not be written ends the run here through the stop path, which says so on
// standard error: a dialogue must not go on unseen, least of all one that goes round on answers
// taken and would never end by itself.
void flush_before_answer() {
    console_flush();
    if (console_output_lost()) stop_program(1);
}

// Hands what is pending to standard output, the whole of it: a write interrupted by a signal
// (EINTR), or one that takes only a part, is written again from where it stopped. Any other
// failure loses the console output; nothing is written after it, so that what was written ends
// where the failure came. The caller holds the output lock.
void write_pending(ConsoleState& s) {
    std::size_t done = 0;
    while (done < s.pending.size() && !s.lost) {
        const ssize_t n = ::write(::fileno(stdout), s.pending.data() + done, s.pending.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            s.lost = true;
        }
    }
    s.pending.clear();
}

// Standard output is buffered here, not by the C library, whose write gives up on a signal and
// drops what it held: a block at a time, and a line at a time to a terminal, as the library does.
void write_out(ConsoleState& s, std::string_view text, bool flush) {
    if (s.capturing) {
        s.captured.append(text);
        return;
    }
    if (s.lost) return;
    s.pending.append(text);
    if (s.line_buffered < 0) s.line_buffered = ::isatty(::fileno(stdout)) ? 1 : 0;
    if (flush || s.pending.size() >= CONSOLE_BLOCK_BYTES ||
        (s.line_buffered == 1 && text.find('\n') != std::string_view::npos))
        write_pending(s);
}

// Ends the counter's line when it is open; the caller holds the output lock.
void end_counter_line(ConsoleState& s) {
    if (s.counter_open) write_out(s, "\n", false);
    s.counter_open = false;
}

// Writes text; a counter item keeps the counter's line open, any other text starts on a line of
// its own.
void emit(std::string_view text, bool flush, bool counter = false) {
    // A control byte of an input echoed in a line (a file name, a value, a line of a file) is
    // shown by its name, never written raw.
    std::string shown;
    if (holds_control_byte(text)) {
        shown = showable_text(text);
        text = shown;
    }
    ConsoleState& s = state();
    std::lock_guard<std::mutex> lock(s.out_mutex);
    // A text that begins with a line end (an empty line) ends the counter's line itself.
    const bool starts_line = !text.empty() && text.front() == '\n';
    if (!counter && !starts_line) end_counter_line(s);
    s.counter_open = counter;
    write_out(s, text, flush);
}

[[noreturn]] void end_of_console_input() {
    console_line("");
    stop_with_message("ERROR: console input ended while an answer was expected - program stopped");
}

}  // namespace

void console_line(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    emit(line, false);
}

void console_prompt(std::string_view text) {
    {
        std::lock_guard<std::mutex> lock(state().out_mutex);
        state().prompt = text;
    }
    emit(text, true);
}

void console_empty_lines(int n) {
    for (int k = 0; k < n; ++k) emit("\n", false);
}

void console_counter(std::string_view text) { emit(text, true, true); }

void console_answer_refused() {
    std::lock_guard<std::mutex> lock(state().in_mutex);
    ConsoleState& s = state();
    s.refusal_said = true;
    // The answer ends with the last line read for it: a line read after it (a wait for the Enter
    // key) is no part of it.
    s.refused_pending = s.input ? s.input->tell() - s.answer_start : 0;
}

ReadStatus try_read_answer(std::initializer_list<FreeItem> items) {
    flush_before_answer();
    ReadStatus st;
    {
        std::unique_lock<std::mutex> lock(state().in_mutex);
        if (const std::string beyond = start_answer(); !beyond.empty()) {
            lock.unlock();
            stop_at_prompt(beyond, state().asked);
        }
        st = input().read(items);
    }
    if (st == ReadStatus::EndOfInput) end_of_console_input();
    return st;
}

void read_answer(std::initializer_list<FreeItem> items) {
    if (try_read_answer(items) == ReadStatus::BadItem) stop_with_read_error(input());
}

bool read_real_answer(float& v, std::string& typed) {
    float x = 0.0f;
    if (try_read_answer({item(x)}) == ReadStatus::Ok) {
        v = x;
        return true;
    }
    double wide = 0.0;
    if (!parse_double(input().bad_item(), wide)) stop_with_read_error(input());
    typed = input().bad_item();
    return false;
}

namespace {

// One line of the answer being read; the end of console input stops.
std::string read_line_of_answer() {
    console_flush();
    std::string line;
    bool ok;
    {
        std::lock_guard<std::mutex> lock(state().in_mutex);
        ok = input().read_line(line);
    }
    if (!ok) end_of_console_input();
    return line;
}

// The start of an answer read line by line.
void start_line_answer() {
    flush_before_answer();
    std::unique_lock<std::mutex> lock(state().in_mutex);
    const std::string beyond = start_answer();
    if (beyond.empty()) return;
    lock.unlock();
    stop_at_prompt(beyond, state().asked);
}

}  // namespace

std::string read_name_answer() {
    bool cut_at_slash = false;
    return read_name_answer(cut_at_slash);
}

std::string read_name_answer(bool& cut_at_slash) {
    start_line_answer();
    for (;;) {
        const std::string line = read_line_of_answer();
        if (holds_no_value(line)) continue;
        // A name whose quote is not closed cannot be read as a name (it is not taken up to the
        // line end): like any answer that cannot be read, it ends the run.
        if (first_item_quote_left_open(line)) {
            stop_with_message("ERROR: cannot read \"" + input().name() + "\": line " + std::to_string(input().line_number()) +
                              ": the name " + std::string(OPEN_QUOTE_TEXT));
        }
        // Blanks around a quoted name are no part of it: the checks, the existence question and
        // the write all see the name without them.
        cut_at_slash = first_item_cut_at_slash(line);
        return file_name_as_written(line);
    }
}

void wait_for_enter() {
    console_flush();
    std::string line;
    std::lock_guard<std::mutex> lock(state().in_mutex);
    FreeReader& in = input();
    in.set_line_bound(in.line_number() + ANSWER_LINE_BOUND);
    in.read_line(line);
}

void console_set_refused_character_capacity(long long characters) {
    std::lock_guard<std::mutex> lock(state().in_mutex);
    state().refused_character_capacity = std::min(characters, REFUSED_ANSWER_CHARACTERS_CAPACITY);
}

void console_use_input_text(std::string_view text) {
    std::lock_guard<std::mutex> lock(state().in_mutex);
    auto r = std::make_unique<FreeReader>();
    r->open_text(text, "console input");
    use_input(std::move(r));
}

void console_use_standard_input() {
    std::lock_guard<std::mutex> lock(state().in_mutex);
    use_input(std::make_unique<FreeReader>(stdin, "console input"));
}

void console_capture_begin() {
    std::lock_guard<std::mutex> lock(state().out_mutex);
    state().capturing = true;
    state().captured.clear();
    state().counter_open = false;
}

std::string console_capture_end() {
    std::lock_guard<std::mutex> lock(state().out_mutex);
    state().capturing = false;
    return std::move(state().captured);
}

void console_flush() {
    ConsoleState& s = state();
    std::lock_guard<std::mutex> lock(s.out_mutex);
    end_counter_line(s);
    if (!s.capturing) write_pending(s);
}

bool console_output_lost() {
    std::lock_guard<std::mutex> lock(state().out_mutex);
    return state().lost;
}

}  // namespace talven
