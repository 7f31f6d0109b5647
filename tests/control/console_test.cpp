// The console line of a running counter (the progress of a run): its items stay on one line, and
// whatever else follows them while the line is open starts on a new line.
#include "control/console.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace talven;

TEST(ConsoleCounter, TextAfterAnOpenCounterStartsOnANewLine) {
    struct Case {
        const char* what;
        std::function<void()> after;
        std::string expected;  // after the counter items "   0  10"
    };
    const Case cases[] = {
        {"a message line", [] { console_line(" NOTE: x"); }, "\n NOTE: x\n"},
        {"a prompt", [] { console_prompt("answer: "); }, "\nanswer: "},
        {"a free-form line", [] { free_line("ERROR: y"); }, "\n ERROR: y\n"},
        // An empty line ends the counter's line itself: one line end, as after a complete counter.
        {"an empty line", [] { console_line(""); }, "\n"},
        {"empty lines", [] { console_empty_lines(2); }, "\n\n"},
        // A flush comes before an answer is read and before a message on standard error.
        {"a flush, then a line", [] {
             console_flush();
             console_line("z");
         },
         "\nz\n"},
        {"a further counter item", [] { console_counter("  20"); }, "  20"},
    };
    for (const Case& c : cases) {
        console_capture_begin();
        console_counter("   0");
        console_counter("  10");
        c.after();
        EXPECT_EQ(console_capture_end(), "   0  10" + c.expected) << c.what;
    }
}

TEST(ConsoleCounter, ClosedCounterAndPromptsKeepTheirLines) {
    console_capture_begin();
    console_counter(" 100");
    console_line("");  // the counter's own line end
    console_line("next");
    console_flush();
    console_prompt("a: ");  // a prompt is not a counter: the following text continues its line
    console_line("b");
    console_flush();
    EXPECT_EQ(console_capture_end(), " 100\nnext\na: b\n");
}
