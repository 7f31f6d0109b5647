// The console line of a running counter (the progress of a run): its items stay on one line, and
// whatever else follows them while the line is open starts on a new line. The bounds of the
// answers: the lines read for one answer, and the answers refused in a row at one prompt.
#include "control/console.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using namespace talven;

namespace {

// Runs a dialogue over the answers, its console output captured (and dropped).
void with_answers(const std::string& answers, const std::function<void()>& dialogue) {
    console_use_input_text(answers);
    console_capture_begin();
    dialogue();
    console_capture_end();
    console_use_standard_input();
}

std::string repeated(std::string_view text, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += text;
    return s;
}

std::int32_t number_at(std::string_view prompt) {
    console_prompt(prompt);
    std::int32_t v = 0;
    read_answer({item(v)});
    return v;
}

// A prompt that asks again until the answer 1; the number of answers read.
int ask_until_one(std::string_view prompt) {
    for (int n = 1;; ++n) {
        if (number_at(prompt) == 1) return n;
        console_answer_refused();
    }
}

// A menu like the element menu: the answer 2 asks for a name, and a name other than "ok" is
// refused by showing the menu again; the answer 1 leaves it. The number of menu answers read.
int menu_with_name() {
    for (int n = 1;; ++n) {
        if (number_at("      menu: ") == 1) return n;
        console_prompt("name: ");
        if (read_name_answer() != "ok") console_answer_refused();
    }
}

}  // namespace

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

// An answer is looked for in at most ANSWER_LINE_BOUND lines, its own line included; the bound of
// each answer counts from the answer before it, and a wait for the Enter key takes one line of its
// own without using up the bound of the next answer.
TEST(ConsoleAnswerBounds, AnAnswerIsLookedForWithinItsLines) {
    ASSERT_EQ(ANSWER_LINE_BOUND, 10000);
    const std::string blanks_within = std::string(ANSWER_LINE_BOUND - 1, '\n');
    const std::string blanks_beyond = std::string(ANSWER_LINE_BOUND, '\n');
    with_answers(blanks_within + "7\n" + blanks_within + "8\n", [] {
        EXPECT_EQ(number_at("number: "), 7);
        EXPECT_EQ(number_at("number: "), 8);
    });
    with_answers(blanks_within + "a.txt\n", [] {
        console_prompt("name: ");
        EXPECT_EQ(read_name_answer(), "a.txt");
    });
    // Twice as many waits as the bound of an answer, each on a blank line, then the next answer.
    with_answers("1\n" + blanks_beyond + blanks_beyond + "2\n", [] {
        EXPECT_EQ(number_at("number: "), 1);
        for (long k = 0; k < 2 * ANSWER_LINE_BOUND; ++k) wait_for_enter();
        EXPECT_EQ(number_at("number: "), 2);
    });

    const std::string stop = "ERROR: console input gave no answer in 10000 lines at the prompt \"number:\" - program stopped";
    EXPECT_EXIT(with_answers("1\n" + blanks_beyond + "2\n", [] {
                    number_at("number: ");
                    number_at("  number: ");
                }),
                ::testing::ExitedWithCode(1), stop);
    EXPECT_EXIT(with_answers(blanks_beyond + "a.txt\n", [] {
                    console_prompt("number: ");
                    read_name_answer();
                }),
                ::testing::ExitedWithCode(1), stop);
    // The end of the input within the bound is still said as such.
    EXPECT_EXIT(with_answers(blanks_within, [] { number_at("number: "); }), ::testing::ExitedWithCode(1),
                "ERROR: console input ended while an answer was expected - program stopped");
}

// REFUSED_ANSWERS_BOUND refused answers in a row at a prompt that asks again are taken, one more
// stops the program naming the prompt; an answer taken starts the count again.
TEST(ConsoleAnswerBounds, RefusedAnswersInARowAreBounded) {
    ASSERT_EQ(REFUSED_ANSWERS_BOUND, 1000);
    const std::string refused = repeated("2\n", 1000);
    with_answers(refused + "1\n" + refused + "1\n", [] {
        EXPECT_EQ(ask_until_one("pick: "), 1001);
        EXPECT_EQ(ask_until_one("pick: "), 1001);
    });
    // Refusals at another prompt in between start the count there.
    with_answers(repeated("2\n", 600) + repeated("3\n", 600) + "1\n", [] {
        for (int n = 0; n < 600; ++n) {
            number_at("first: ");
            console_answer_refused();
        }
        EXPECT_EQ(ask_until_one("second: "), 601);
    });
    EXPECT_EXIT(with_answers(refused + "2\n1\n", [] { ask_until_one("  pick one: "); }), ::testing::ExitedWithCode(1),
                "ERROR: console input gave more than 1000 refused answers in a row at the prompt \"pick one:\" - "
                "program stopped");
}

// A refusal counts at the prompt asked again: a name refused after the menu's answer shows the
// menu again, and counts there although the menu's answer itself was read as asked. A name taken
// starts the menu's count again.
TEST(ConsoleAnswerBounds, ARefusalCountsAtThePromptAskedAgain) {
    const std::string refused = repeated("2\nbad\n", 1000);
    with_answers(refused + "2\nok\n" + refused + "1\n", [] { EXPECT_EQ(menu_with_name(), 2002); });
    EXPECT_EXIT(with_answers(refused + "2\nbad\n1\n", [] { menu_with_name(); }), ::testing::ExitedWithCode(1),
                "more than 1000 refused answers in a row at the prompt \"menu:\"");
}
