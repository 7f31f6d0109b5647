#include "control/console.hpp"

#include <cstdio>
#include <memory>
#include <mutex>

#include "control/file_names.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

struct ConsoleState {
    std::mutex out_mutex;
    std::mutex in_mutex;
    bool capturing = false;
    bool counter_open = false;  // the last text written is a counter item without its line end
    std::string captured;
    std::unique_ptr<FreeReader> input;
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

FreeReader& input() {
    ConsoleState& s = state();
    if (!s.input) s.input = std::make_unique<FreeReader>(stdin, "console input");
    return *s.input;
}

void write_out(ConsoleState& s, std::string_view text, bool flush) {
    if (s.capturing) {
        s.captured.append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (flush) std::fflush(stdout);
}

// Ends the counter's line when it is open; the caller holds the output lock.
void end_counter_line(ConsoleState& s) {
    if (s.counter_open) write_out(s, "\n", false);
    s.counter_open = false;
}

// Writes text; a counter item keeps the counter's line open, any other text starts on a line of
// its own.
void emit(std::string_view text, bool flush, bool counter = false) {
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

void console_prompt(std::string_view text) { emit(text, true); }

void console_empty_lines(int n) {
    for (int k = 0; k < n; ++k) emit("\n", false);
}

void console_counter(std::string_view text) { emit(text, true, true); }

ReadStatus try_read_answer(std::initializer_list<FreeItem> items) {
    console_flush();
    ReadStatus st;
    {
        std::lock_guard<std::mutex> lock(state().in_mutex);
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

std::string read_answer_line() {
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

std::string read_name_answer() {
    for (;;) {
        const std::string line = read_answer_line();
        if (line.find_first_not_of(" \t,") == std::string::npos) continue;
        // A name whose quote is not closed cannot be read as a name (it is not taken up to the
        // line end): like any answer that cannot be read, it ends the run.
        if (first_item_quote_left_open(line)) {
            stop_with_message("ERROR: cannot read \"" + input().name() + "\": line " + std::to_string(input().line_number()) +
                              ": the name " + std::string(OPEN_QUOTE_TEXT));
        }
        // Blanks around a quoted name are no part of it: the checks, the existence question and
        // the write all see the name without them.
        return file_name_as_written(line);
    }
}

void wait_for_enter() {
    console_flush();
    std::string line;
    std::lock_guard<std::mutex> lock(state().in_mutex);
    input().read_line(line);
}

void console_use_input_text(std::string_view text) {
    std::lock_guard<std::mutex> lock(state().in_mutex);
    auto r = std::make_unique<FreeReader>();
    r->open_text(text, "console input");
    state().input = std::move(r);
}

void console_use_standard_input() {
    std::lock_guard<std::mutex> lock(state().in_mutex);
    state().input = std::make_unique<FreeReader>(stdin, "console input");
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
    if (!s.capturing) std::fflush(stdout);
}

bool console_output_lost() {
    std::lock_guard<std::mutex> lock(state().out_mutex);
    return std::ferror(stdout) != 0;
}

}  // namespace talven
