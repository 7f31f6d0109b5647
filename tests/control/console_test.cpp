// The console line of a running counter (the progress of a run): its items stay on one line, and
// whatever else follows them while the line is open starts on a new line. The bounds of the
// answers: the lines read for one answer, and the answers refused in a run. A console whose output
// cannot be written ends the run at the next answer; one interrupted by a signal is written again.
#include "control/console.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "control/free_reader.hpp"
#include "e2e/fifo_writer.hpp"
#include "e2e/run_program.hpp"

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

    // A dialogue holds any number of answers: blank lines before each, within the bound of its
    // answer, are taken even when, over the whole dialogue, they are more than any input file may
    // hold without a value.
    {
        const long answers = LINES_WITHOUT_VALUE / (ANSWER_LINE_BOUND - 1) + 1;
        std::string dialogue;
        dialogue.reserve(static_cast<std::size_t>(answers) * ANSWER_LINE_BOUND + 8);
        for (long k = 0; k < answers; ++k) dialogue += blanks_within + "7\n";
        ASSERT_GT(answers * (ANSWER_LINE_BOUND - 1), LINES_WITHOUT_VALUE);
        with_answers(dialogue, [answers] {
            long taken = 0;
            for (long k = 0; k < answers; ++k) taken += number_at("number: ") == 7 ? 1 : 0;
            EXPECT_EQ(taken, answers);
        });
    }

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

// REFUSED_ANSWERS_CAPACITY refused answers in a run are taken wherever they come, one more stops
// the program naming the prompt asked again. Answers taken in between, at the same prompt or at
// others, start no count again; answers taken alone have no bound.
TEST(ConsoleAnswerBounds, RefusedAnswersOfTheRunAreBounded) {
    ASSERT_EQ(REFUSED_ANSWERS_CAPACITY, 100000);
    const std::string half = repeated("2\n", 50000);
    // Half the capacity at one prompt, a thousand answers taken, the other half at another prompt.
    const auto run = [](int taken_between) {
        EXPECT_EQ(ask_until_one("first: "), 50001);
        for (int k = 0; k < taken_between; ++k) EXPECT_EQ(number_at("taken: "), 1);
        EXPECT_EQ(ask_until_one("  second: "), 50001);
    };
    with_answers(half + "1\n" + repeated("1\n", 1000) + half + "1\n", [&] { run(1000); });
    EXPECT_EXIT(with_answers(half + "1\n" + repeated("1\n", 1000) + half + "2\n1\n", [&] { run(1000); }),
                ::testing::ExitedWithCode(1),
                "^ERROR: console input gave more than 100000 refused answers in the run at the prompt \"second:\" - "
                "program stopped\n$");
    // Round after round a bound refused, asked again and taken, then the other bound taken (the
    // answers 2, 1, 3 to bounds that must lie below and above 1.5): the refusals add up.
    const auto rounds = [](int n) {
        for (int k = 0; k < n; ++k) {
            while (number_at("lower: ") > 1) console_answer_refused();
            EXPECT_EQ(number_at("upper: "), 3);
        }
    };
    with_answers(repeated("2\n1\n3\n", 100000), [&] { rounds(100000); });
    EXPECT_EXIT(with_answers(repeated("2\n1\n3\n", 100001), [&] { rounds(100001); }), ::testing::ExitedWithCode(1),
                "^ERROR: console input gave more than 100000 refused answers in the run at the prompt \"lower:\" - "
                "program stopped\n$");
}

// A refusal counts at the prompt asked again: a name refused after the menu's answer shows the
// menu again, and counts there although the menu's answer itself was read as asked; a name prompt
// that asks again counts at itself.
TEST(ConsoleAnswerBounds, ARefusalCountsAtThePromptAskedAgain) {
    const std::string refused = repeated("2\nbad\n", 50000);
    with_answers(refused + "2\nok\n" + refused + "1\n", [] { EXPECT_EQ(menu_with_name(), 100002); });
    EXPECT_EXIT(with_answers(refused + "2\nok\n" + refused + "2\nbad\n1\n", [] { menu_with_name(); }),
                ::testing::ExitedWithCode(1), "more than 100000 refused answers in the run at the prompt \"menu:\"");
    const auto name_until_ok = [] {
        for (;;) {
            console_prompt("name: ");
            if (read_name_answer() == "ok") return;
            console_answer_refused();
        }
    };
    with_answers(repeated("bad\n", 100000) + "ok\n", name_until_ok);
    EXPECT_EXIT(with_answers(repeated("bad\n", 100001) + "ok\n", name_until_ok), ::testing::ExitedWithCode(1),
                "more than 100000 refused answers in the run at the prompt \"name:\"");
}

namespace {

// A small capacity of characters without a value for the console inputs made while it stands.
class SmallCharacterCapacity {
public:
    explicit SmallCharacterCapacity(long long characters) {
        ReaderCeiling small;
        small.characters_without_value = characters;
        set_reader_ceiling(small);
    }
    ~SmallCharacterCapacity() { set_reader_ceiling(ReaderCeiling{}); }
    SmallCharacterCapacity(const SmallCharacterCapacity&) = delete;
    SmallCharacterCapacity& operator=(const SmallCharacterCapacity&) = delete;
};

// The stop when the characters of `counted` of the run go beyond `capacity`, at the prompt.
std::string beyond(long long capacity, std::string_view counted, std::string_view prompt) {
    return "^ERROR: console input gave more than " + std::to_string(capacity) + " characters in " +
           std::string(counted) + " in the run at the prompt \"" + std::string(prompt) + "\" - program stopped\n$";
}

std::string beyond_characters(long long capacity, std::string_view prompt) {
    return beyond(capacity, "lines without a value", prompt);
}

// Feeds standard input through a pipe with the pieces `next_piece` gives, without end, to the first
// menu's prompt asked until its answer is 1; the process ends with status 0 when the answer is
// taken, else by a stop.
void ask_from_pipe(const std::filesystem::path& dir, std::function<std::string()> next_piece) {
    ::alarm(120);  // only a hang
    talven::testing::FifoWriter pipe(dir / "answers", "", std::move(next_piece));
    if (!pipe.made() || std::freopen((dir / "answers").c_str(), "r", stdin) == nullptr) std::_Exit(3);
    console_use_standard_input();
    console_capture_begin();
    ask_until_one("   type number to choose an option: ");
    std::_Exit(0);
}

// The same with `line` over and over.
void ask_from_endless_pipe(const std::filesystem::path& dir, const std::string& line) {
    ask_from_pipe(dir, [line] { return line; });
}

}  // namespace

// The characters of the console's lines without a value are counted over the whole input, at
// answers taken and refused alike, blanks, tabs, commas and carriage returns each one; the line
// that brings them beyond the capacity stops the program naming the prompt. Empty lines and the
// blanks of a line that holds the answer do not count.
TEST(ConsoleAnswerBounds, CharactersOfLinesWithoutAValueAreBounded) {
    ASSERT_EQ(CONSOLE_CHARACTERS_WITHOUT_VALUE, 1'000'000'000LL);
    const SmallCharacterCapacity capacity(1000);
    const std::string hundred_blanks = std::string(100, ' ') + "\n";
    // (A carriage return just before the line end belongs to the line end: none stands there.)
    const std::string hundred_mixed = repeated("\r \t,", 25) + "\n";
    struct Case {
        const char* what;
        std::string answers;
        bool taken;  // else the stop at the tenth prompt
    };
    const Case cases[] = {
        {"1000 blanks before ten answers", repeated(hundred_blanks + "2\n", 9) + hundred_blanks + "1\n", true},
        {"1001 blanks before ten answers", repeated(hundred_blanks + "2\n", 9) + " " + hundred_blanks + "1\n", false},
        {"tabs, commas and carriage returns", repeated(hundred_mixed + "2\n", 9) + hundred_mixed + "1\n", true},
        {"one more of them", repeated(hundred_mixed + "2\n", 9) + "\t" + hundred_mixed + "1\n", false},
        {"the capacity in one line", repeated("2\n", 9) + std::string(1000, ',') + "\n1\n", true},
        {"beyond it in one line", repeated("2\n", 9) + std::string(1001, ',') + "\n1\n", false},
        {"empty lines and blanks before the answers",
         repeated(std::string(5000, '\n') + std::string(2000, ' ') + "2\n", 9) + std::string(2000, ' ') + "1\n", true},
    };
    for (const Case& c : cases) {
        if (c.taken) {
            with_answers(c.answers, [] { EXPECT_EQ(ask_until_one("number: "), 10); });
        } else {
            EXPECT_EXIT(with_answers(c.answers, [] { ask_until_one("number: "); }), ::testing::ExitedWithCode(1),
                        beyond_characters(1000, "number:"))
                << c.what;
        }
    }
    // A wait for the Enter key counts its line too.
    EXPECT_EXIT(with_answers("1\n" + std::string(1001, ' ') + "\n2\n",
                             [] {
                                 number_at("number: ");
                                 wait_for_enter();
                             }),
                ::testing::ExitedWithCode(1), beyond_characters(1000, "number:"));
}

namespace {

// A small capacity of characters of refused answers while it stands.
class SmallRefusedCapacity {
public:
    explicit SmallRefusedCapacity(long long characters) { console_set_refused_character_capacity(characters); }
    ~SmallRefusedCapacity() { console_set_refused_character_capacity(REFUSED_ANSWER_CHARACTERS_CAPACITY); }
    SmallRefusedCapacity(const SmallRefusedCapacity&) = delete;
    SmallRefusedCapacity& operator=(const SmallRefusedCapacity&) = delete;
};

std::string beyond_refused_characters(long long capacity, std::string_view prompt) {
    return beyond(capacity, "refused answers", prompt);
}

}  // namespace

// The characters read for refused answers are counted over the run, the blanks of the answer's own
// line and the blank lines before it included; the answer read after the one that brings them
// beyond the capacity stops the program naming the prompt. Here every refused line "<98 blanks>2"
// is 100 characters with its line end.
TEST(ConsoleAnswerBounds, CharactersOfRefusedAnswersAreBounded) {
    ASSERT_EQ(REFUSED_ANSWER_CHARACTERS_CAPACITY, 1'000'000'000LL);
    const SmallRefusedCapacity capacity(1000);
    const std::string refused = std::string(98, ' ') + "2\n";
    struct Case {
        const char* what;
        std::string answers;
        int taken_at;  // the answer that is taken; 0 for the stop
    };
    const Case cases[] = {
        {"ten refused answers of 1000 characters", repeated(refused, 10) + "1\n", 11},
        {"eleven of them", repeated(refused, 11) + "1\n", 0},
        {"ten and one blank more", " " + repeated(refused, 10) + "1\n", 0},
        {"ten and a blank line more before one", repeated(refused, 9) + "\n" + refused + "1\n", 0},
        {"a long answer taken is not counted", repeated(refused, 10) + std::string(5000, ' ') + "1\n", 11},
    };
    for (const Case& c : cases) {
        if (c.taken_at > 0) {
            with_answers(c.answers, [&c] { EXPECT_EQ(ask_until_one("number: "), c.taken_at) << c.what; });
        } else {
            EXPECT_EXIT(with_answers(c.answers, [] { ask_until_one("number: "); }), ::testing::ExitedWithCode(1),
                        beyond_refused_characters(1000, "number:"))
                << c.what;
        }
    }
    // A line read after a refused answer by a wait for the Enter key is no part of it: ten refused
    // answers of 100 characters, each followed by an Enter line of 50, reach 1000 and no more.
    const auto refused_then_enter = [] {
        for (int n = 1;; ++n) {
            if (number_at("number: ") == 1) return n;
            console_answer_refused();
            wait_for_enter();
        }
    };
    const std::string enter_line = std::string(49, 'x') + "\n";
    with_answers(repeated(refused + enter_line, 10) + "1\n", [&] { EXPECT_EQ(refused_then_enter(), 11); });
    EXPECT_EXIT(with_answers(" " + repeated(refused + enter_line, 10) + "1\n", [&] { refused_then_enter(); }),
                ::testing::ExitedWithCode(1), beyond_refused_characters(1000, "number:"));
}

// Standard input that never ends, of lines of 1 048 575 blanks and an answer that is refused, at
// a capacity of 64 MiB (64 lines): the answer on a line of its own after each blank line, whose
// characters end it as lines without a value; or at the end of each line, which then holds an
// answer, whose characters end it as characters of refused answers. Either way not at the number
// of refused answers 100 000 lines later.
TEST(ConsoleAnswerBounds, EndlessLongLinesBeforeRefusedAnswersEnd) {
    const long long capacity = 64LL << 20;
    const struct {
        bool own_line;
        std::string (*stop)(long long, std::string_view);
    } cases[] = {{true, beyond_characters}, {false, beyond_refused_characters}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own_line ? "the answer on a line of its own" : "the answer at the end of the blanks");
        const SmallCharacterCapacity small_blank_lines(c.own_line ? capacity : CONSOLE_CHARACTERS_WITHOUT_VALUE);
        const SmallRefusedCapacity small_refused(c.own_line ? REFUSED_ANSWER_CHARACTERS_CAPACITY : capacity);
        const auto dir = talven::testing::scratch_folder("console-endless-long-lines");
        const std::string line = std::string(1048575, ' ') + (c.own_line ? "\n9\n" : "9\n");
        EXPECT_EXIT(ask_from_endless_pipe(dir, line), ::testing::ExitedWithCode(1),
                    c.stop(capacity, "type number to choose an option:"));
        std::filesystem::remove_all(dir);
    }
}

namespace {

// Standard input through a pipe: `blank_lines` lines of 1 048 575 blanks, then the answer 1 (and
// empty lines after it).
void answer_after_long_blank_lines(const std::filesystem::path& dir, int blank_lines) {
    const std::string blank_line = std::string(1048575, ' ') + "\n";
    ask_from_pipe(dir, [given = 0, blank_line, blank_lines]() mutable -> std::string {
        ++given;
        if (given <= blank_lines) return blank_line;
        return given == blank_lines + 1 ? "1\n" : "\n";
    });
}

}  // namespace

// The console's own capacity of characters without a value, 1 000 000 000, as the program runs
// (no ceiling of a test on its readers): 953 lines of 1 048 575 blanks (999 291 975 characters)
// before the answer are taken, 954 (1 000 340 550) stop the run at the prompt.
TEST(ConsoleAnswerBounds, TheConsolesOwnCapacityOfCharactersWithoutAValue) {
    ASSERT_EQ(CONSOLE_CHARACTERS_WITHOUT_VALUE, 1'000'000'000LL);
    for (const int lines : {953, 954}) {
        SCOPED_TRACE(std::to_string(lines) + " long blank lines");
        const auto dir = talven::testing::scratch_folder("console-own-capacity");
        if (lines == 953) {
            EXPECT_EXIT(answer_after_long_blank_lines(dir, lines), ::testing::ExitedWithCode(0), "");
        } else {
            EXPECT_EXIT(answer_after_long_blank_lines(dir, lines), ::testing::ExitedWithCode(1),
                        beyond_characters(CONSOLE_CHARACTERS_WITHOUT_VALUE, "type number to choose an option:"));
        }
        std::filesystem::remove_all(dir);
    }
}

// Standard output on a full device: the prompt cannot be written, and the answer that follows is
// not read; the stop says so on standard error with status 1, whatever kind of answer was asked.
TEST(ConsoleOutputLost, AnAnswerAfterAFailedWriteEndsTheRun) {
    const struct {
        const char* what;
        void (*ask)();
    } cases[] = {
        {"a number", [] { number_at("number: "); }},
        {"a name", [] {
             console_prompt("name: ");
             read_name_answer();
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                if (std::freopen("/dev/full", "w", stdout) == nullptr) std::_Exit(3);
                console_use_input_text("1\n");
                c.ask();
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(1),
            "^ERROR: the console output \\(standard output\\) could not be written; the program ends with exit "
            "status 1.\n$")
            << c.what;
    }
}

namespace {

std::atomic<int> alarms{0};

// Standard output into a pipe that a slow reader drains, and a timer whose signal (without
// SA_RESTART) interrupts the writes that wait for room in the pipe. Ends the process: 0 when the
// reader got the console output whole and in order and it is not lost.
[[noreturn]] void write_through_interruptions() {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0 || ::dup2(pipe_ends[1], 1) != 1) std::_Exit(3);
    ::close(pipe_ends[1]);
    struct sigaction on_alarm {};
    on_alarm.sa_handler = [](int) { ++alarms; };
    sigemptyset(&on_alarm.sa_mask);
    on_alarm.sa_flags = 0;
    if (::sigaction(SIGALRM, &on_alarm, nullptr) != 0) std::_Exit(4);
    // The reader takes no signal: the writer's waits are the ones interrupted.
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    ::pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr);
    std::string got;
    std::thread reader([&] {
        char block[65536];
        for (;;) {
            const ssize_t n = ::read(pipe_ends[0], block, sizeof block);
            if (n == 0 || (n < 0 && errno != EINTR)) return;
            if (n > 0) got.append(block, static_cast<std::size_t>(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ::pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);
    const itimerval every{{0, 200}, {0, 200}};
    ::setitimer(ITIMER_REAL, &every, nullptr);
    std::string sent;
    for (int k = 0; k < 40000; ++k) {
        const std::string line = "line " + std::to_string(k) + std::string(70, '.');
        console_line(line);
        sent += line + '\n';
    }
    console_flush();
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    const bool lost = console_output_lost();
    ::close(1);
    reader.join();
    if (alarms == 0) std::_Exit(5);
    std::_Exit(lost ? 6 : got != sent ? 7 : 0);
}

}  // namespace

// Every console write interrupted by a signal is written again: the console output arrives whole
// and in order, and is not lost.
TEST(ConsoleOutput, AWriteInterruptedByASignalIsWrittenAgain) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(write_through_interruptions(), ::testing::ExitedWithCode(0), "");
}
