#pragma once
// The console: whole lines written under one lock, prompts flushed before their answer is read,
// answers read line by line from standard input through the free-form reader.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "control/format.hpp"
#include "control/free_reader.hpp"

namespace talven {

// A formatted line: the text exactly as given, then a line end.
void console_line(std::string_view text);
// A prompt: the text without a line end, flushed at once.
void console_prompt(std::string_view text);
// n empty lines.
void console_empty_lines(int n);
// An item of a running counter (the progress of a run): the text without a line end, flushed at
// once. While the counter's line is open, any other text starts on a new line (a text that begins
// with a line end, such as an empty line, ends the counter's line itself), and so does whatever
// follows a console_flush() (an answer read, a message on standard error, the end of the
// program), so that a message written during the run does not continue the row of counter values.
void console_counter(std::string_view text);

// Builder of a free-form line: one blank, then the items without separators. Text items stand
// unchanged, 32-bit integers take 12 characters, 32-bit reals 15 characters.
class FreeLine {
public:
    FreeLine() : text_(" ") {}
    FreeLine& operator<<(std::string_view s) {
        text_ += s;
        return *this;
    }
    FreeLine& operator<<(const char* s) {
        text_ += s;
        return *this;
    }
    FreeLine& operator<<(const OpenFailure& why) {
        text_ += why.text();
        return *this;
    }
    FreeLine& operator<<(std::int32_t v) {
        fmt::put_free_int(text_, v);
        return *this;
    }
    FreeLine& operator<<(float v) {
        fmt::put_free_real(text_, v);
        return *this;
    }
    FreeLine& operator<<(double v) {
        fmt::put_free_double(text_, v);
        return *this;
    }
    const std::string& text() const { return text_; }
    void write() const { console_line(text_); }

private:
    std::string text_;
};

// Writes one free-form line of the given items.
template <class... T>
void free_line(const T&... items) {
    FreeLine line;
    (line << ... << items);
    line.write();
}
// The text of a free-form line without writing it.
template <class... T>
std::string free_text(const T&... items) {
    FreeLine line;
    (line << ... << items);
    return line.text();
}

// Most lines of console input read for one answer: blank lines passed over count, so an answer
// that never comes (an input of endless blank lines) stops the program, naming the prompt, with
// exit status 1. Each answer's lines count from the last line read before it (by the answer or
// the wait for the Enter key before it), so the lines of the console input as a whole have no
// bound: a calibration's dialogue may be as long as its answers. A wait for the Enter key is no
// answer; it takes one line of its own.
inline constexpr long ANSWER_LINE_BOUND = 10'000;
// Most answers refused in one run, at all prompts together; one more stops the program, naming
// the prompt asked again, with exit status 1. The count never starts again at an answer taken:
// a dialogue that goes round with a refusal somewhere in each round (weights that are all 0, a
// subbasin refused and then nothing selected, a bound refused between bounds taken) ends however
// its prompts alternate, while a dialogue that goes round on answers taken alone has no bound.
// Why this number: a person, or an answer file, has a handful of answers refused at a prompt,
// and even a long calibration dialogue of many passes stays far below it; yet a run whose answers
// are refused without end stops within seconds, its console output (a few lines per refusal, with
// at most a menu or a table shown again) then some tens of megabytes, a few hundred at the most.
inline constexpr long REFUSED_ANSWERS_CAPACITY = 100'000;

// Most characters in the console input's lines without a value (lines of nothing but blanks, tabs,
// commas and carriage returns, passed over as no answer; their line ends not counted), counted over
// the whole console input of the run; the line that brings them beyond it stops the program,
// naming the prompt, with exit status 1. The lines of one answer are bounded, but each may be as
// long as the line limit, and a refusal lets the next answer look again: an input of long blank
// lines, each followed by a refused answer, would be read for days before the refused answers
// reached their capacity. Empty lines hold no character, so a dialogue of any number of answers
// with empty lines between them is never stopped by this bound.
// Why this number: a person, or an answer file, sends a few blanks now and then, far below it,
// while an input that is endless in long blank lines stops within seconds.
inline constexpr long long CONSOLE_CHARACTERS_WITHOUT_VALUE = 1'000'000'000LL;
// Most characters of console input read for the refused answers of one run (each answer from the
// line after the last line read before it, by the answer before it or a wait for the Enter key, to
// its own line end: blank lines before it, and the blanks of its own line, included; a line read
// after it, by a wait for the Enter key, is not); the answer read after the one that brings them
// beyond it stops the program, naming the prompt asked again, with exit status 1. An answer
// refused may stand at the end of a line as long as the line limit, and such lines without end
// would be read for minutes before the refused answers reached their number.
// Why this number: the same as for the lines without a value: refused answers of a person or an
// answer file are a few characters each, while endless long refused lines stop within seconds.
inline constexpr long long REFUSED_ANSWER_CHARACTERS_CAPACITY = 1'000'000'000LL;

// Said by a prompt that asks again, after it refused the answer just read (a choice that does not
// exist, a value outside its range, a name that cannot be used). The refusal counts toward the
// capacity when the next answer is read, at the prompt asked again, which a stop names: for a
// table name refused after the element menu's answer "load", the menu.
void console_answer_refused();

// Reads one console answer into the items. The end of console input and an item that cannot be
// read as the number asked for stop the program with an input error (exit status 1). So does a
// console whose output could not be written (every answer, whatever it reads, looks first): the
// stop path says so on standard error, and a dialogue that goes round on answers taken does not
// go on unseen.
void read_answer(std::initializer_list<FreeItem> items);
// The same, returning the status instead of stopping on a bad item (the end of input still stops).
ReadStatus try_read_answer(std::initializer_list<FreeItem> items);
// Reads one 32-bit real. An answer that is a finite number but lies beyond the range of a 32-bit
// real ("1e39") gives false with its text in `typed`, for the caller to refuse and ask again;
// any other answer that is no such number stops like read_answer.
bool read_real_answer(float& v, std::string& typed);
// One file name typed at the console, as the free-form read takes it but uncut
// (first_item_as_written of the first line that is not blank: unquoted up to a blank, comma or
// slash, quoted whole) without the blanks around it that quotes may hold ("'keep.txt '" is
// "keep.txt"); empty for an answer that begins with an unquoted slash, which gives no value. The
// end of console input stops the program with an input error.
std::string read_name_answer();
// The same; `cut_at_slash` tells whether the name is unquoted and a slash ended it ("./x.txt" is
// "."), so that a refusal can say what was read.
std::string read_name_answer(bool& cut_at_slash);
// Waits for the Enter key: reads and ignores one console line; the end of input counts as Enter.
void wait_for_enter();

// Test support: take console answers from a text and collect console output in a string.
void console_use_input_text(std::string_view text);
// Sets the capacity of characters of refused answers (never above its value) from now on, for the
// console input in use and those used after it; for tests, which show the bound at a size they can
// feed. The program never calls it.
void console_set_refused_character_capacity(long long characters);
void console_use_standard_input();
void console_capture_begin();
std::string console_capture_end();
// Ends an open counter line and writes everything buffered (called before an answer is read,
// before a message on standard error and by the stop path).
void console_flush();
// True once a write of the console output has failed (standard output on a full disk, beyond
// the file-size limit, closed): the console output is not complete.
bool console_output_lost();

}  // namespace talven
