// The reader of the key files: keys in any order between comments and blank lines, the key lines
// it looks at and the warning for those it never reaches, a file that ends before a value, and the
// bound on the lines of a file, endless pipes included.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "control/free_reader.hpp"
#include "control/key_file.hpp"
#include "e2e/fifo_writer.hpp"
#include "e2e/run_program.hpp"

using namespace talven;

namespace {

constexpr int HANG_GUARD_SECONDS = 300;

// A key file of three keys: a number, a file name and a date of two numbers.
enum { ALPHA, BETA, DATE };
constexpr std::array<std::string_view, 3> KEYS = {"ALPHA", "BETA", "DATE"};

struct Refused {
    std::string line;
};

struct Outcome {
    std::vector<std::pair<int, std::string>> taken;  // key and value line, in the order taken
    KeyFileEnd end;
    std::string refused;  // the refusal's line; empty when the file was read
    int alpha = 0;
    int date[2] = {0, 0};
};

Outcome read_keys(FreeReader& in) {
    Outcome o;
    std::string beta;
    const KeyFile file{"\"test.txt\"", KEYS, [](std::string_view k) { return key_by_beginning(k, KEYS); },
                       [&](FreeReader& r, int key) {
                           if (key == ALPHA) return r.read({item(o.alpha)});
                           if (key == BETA) return r.read({item(beta)});
                           return r.read({item(o.date[0]), item(o.date[1])});
                       },
                       [&](int key, const std::string& value_line) { o.taken.emplace_back(key, value_line); },
                       [](const std::string& line) { throw Refused{line}; },
                       // No key names a file here: no value line is checked for an open quote.
                       {}};
    try {
        o.end = read_key_file(in, file);
    } catch (const Refused& r) {
        o.refused = r.line;
    }
    return o;
}

Outcome read_text(const std::string& text) {
    FreeReader in;
    in.open_text(text, "test.txt");
    return read_keys(in);
}

std::string repeated(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

// The refusal of line 10 001 of a key file named `name`.
std::string beyond_bound(const std::string& name) {
    return " ERROR: line 10001 of \"" + name +
           "\": the input goes on beyond line 10000, more lines than a key file holds - check the file";
}

}  // namespace

TEST(KeyFile, KeysInAnyOrderBetweenCommentsAndBlankLines) {
    const Outcome o = read_text(
        "! a comment line\n"
        "BETA_NAME names BETA by its beginning\n"
        "'my file.txt' rest\n"
        "\n"
        "ALPHA\n"
        "5\n"
        "/ALPHA after a slash is no key\n"
        "DATE\n"
        "2001\n"
        "  ,\n"
        "7\n"
        "AL is too short a key\n"
        "ALPHA\n"
        "6 / the slash ends the read\n");
    EXPECT_TRUE(o.refused.empty()) << o.refused;
    const std::vector<std::pair<int, std::string>> taken = {
        {BETA, "'my file.txt' rest"}, {ALPHA, "5"}, {DATE, "2001"}, {ALPHA, "6 / the slash ends the read"}};
    EXPECT_EQ(o.taken, taken);
    EXPECT_EQ(o.alpha, 6);  // the last key line of a key gives its value
    EXPECT_EQ(o.date[0], 2001);
    EXPECT_EQ(o.date[1], 7);  // a value goes on over a blank line
    EXPECT_TRUE(o.end.key_line);
    EXPECT_EQ(o.end.warning, "");

    const Outcome none = read_text("notes\n\n/ALPHA\n");
    EXPECT_TRUE(none.taken.empty());
    EXPECT_FALSE(none.end.key_line);
    EXPECT_EQ(none.end.warning, "");
}

// 200 lines that are not blank are looked at for a key; the value lines of the keys taken and blank
// lines do not count. A key line after them is named, the first one only, with its line number,
// and marks the file as one with keys left unread.
TEST(KeyFile, KeyLinesBeyondThoseLookedAtAreNamed) {
    // 100 keys with their values (200 lines, 100 looked at), then comment lines each followed by a
    // blank line (2 lines each, 1 looked at).
    const std::string keys = repeated("ALPHA\n1\n", 100);
    struct Case {
        const char* name;
        int comments;
        bool beta_taken;
        std::string warning;
    };
    const std::string why = " is not read: keys are looked for on the first 200 lines only (blank lines and value "
                            "lines not counted)";
    const Case cases[] = {
        // BETA is looked-at line 100 + 99 + 1 = 200, on line 200 + 2 * 99 + 1 = 399: taken; DATE
        // after it, on line 401, is not.
        {"key line 200", 99, true, " Warning: the key DATE on line 401 of \"test.txt\"" + why},
        // BETA is looked-at line 201, on line 200 + 2 * 100 + 1 = 401; DATE after it is not named.
        {"key line 201", 100, false, " Warning: the key BETA on line 401 of \"test.txt\"" + why},
        // The comments alone fill the lines looked at: BETA on line 200 + 2 * 150 + 1 = 501.
        {"key line 251", 150, false, " Warning: the key BETA on line 501 of \"test.txt\"" + why},
    };
    for (const Case& c : cases) {
        const Outcome o = read_text(keys + repeated("! comment\n\n", c.comments) + "BETA\nb.txt\nDATE\n1 2\n");
        EXPECT_TRUE(o.refused.empty()) << c.name << ": " << o.refused;
        EXPECT_EQ(o.taken.size(), c.beta_taken ? 101u : 100u) << c.name;
        EXPECT_EQ(o.taken.back().first, c.beta_taken ? BETA : ALPHA) << c.name;
        EXPECT_EQ(o.end.warning, c.warning) << c.name;
        EXPECT_TRUE(o.end.keys_unread) << c.name;
    }
    // Comment lines alone beyond those looked at leave no key unread.
    const Outcome comments_only = read_text(keys + repeated("! comment\n", 150));
    EXPECT_EQ(comments_only.end.warning, "");
    EXPECT_FALSE(comments_only.end.keys_unread);
}

// A file that ends where a value should stand: the key is not taken, and the warning names it.
TEST(KeyFile, FileEndingBeforeAValue) {
    struct Case {
        const char* text;
        std::size_t taken;
        std::string warning;
    };
    const Case cases[] = {
        {"ALPHA\n5\nBETA", 1, " Warning: \"test.txt\" ends before the value of the key BETA on line 3"},
        {"ALPHA\n5\nBETA \r\n", 1, " Warning: \"test.txt\" ends before the value of the key BETA on line 3"},
        {"! dates\nDATE\n2001\n\n", 0, " Warning: \"test.txt\" ends before the value of the key DATE on line 2"},
    };
    for (const Case& c : cases) {
        const Outcome o = read_text(c.text);
        EXPECT_TRUE(o.refused.empty()) << c.text << ": " << o.refused;
        EXPECT_EQ(o.taken.size(), c.taken) << c.text;
        EXPECT_TRUE(o.end.key_line) << c.text;
        EXPECT_EQ(o.end.warning, c.warning) << c.text;
        // No key line stands beyond those looked at: the key without a value is the one named.
        EXPECT_FALSE(o.end.keys_unread) << c.text;
    }
}

// Empty lines (or lines of separators only) between a key line and its value are passed over: the
// value line handed on with the key is the one the value is read from. A key line there is the
// value, and its own key is not taken.
TEST(KeyFile, EmptyLinesBeforeAValueArePassedOver) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, std::string>> taken;
        int alpha;
    };
    const Case cases[] = {
        {"ALPHA\n\n7\nBETA\nb.txt\n", {{ALPHA, "7"}, {BETA, "b.txt"}}, 7},
        {"BETA\n \t, \r\n\n'b c.txt'\nALPHA\n\r\n3 4\n", {{BETA, "'b c.txt'"}, {ALPHA, "3 4"}}, 3},
        {"BETA\n\nALPHA\n5\n", {{BETA, "ALPHA"}}, 0},
    };
    for (const Case& c : cases) {
        const Outcome o = read_text(c.text);
        EXPECT_TRUE(o.refused.empty()) << c.text << ": " << o.refused;
        EXPECT_EQ(o.taken, c.taken) << c.text;
        EXPECT_EQ(o.alpha, c.alpha) << c.text;
    }
}

// Every line counts toward the 10 000 lines of a key file, blank and comment lines included,
// wherever the reader is: looking for a key, reading a value over line ends, or reading on after
// the key lines it looks at.
TEST(KeyFile, LinesBeyondTheBoundAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        bool refused;
    };
    const Case cases[] = {
        {"10 000 lines", repeated("\n", 9998) + "ALPHA\n1\n", false},
        {"a value on line 10 001", repeated("\n", 9999) + "ALPHA\n1\n", true},
        {"a key line on line 10 001", repeated(" \n", 10000) + "ALPHA\n1\n", true},
        {"blank lines within a value", "DATE\n2001\n" + repeated("\n", 9999), true},
        {"10 000 comment lines", "ALPHA\n1\n" + repeated("! c\n", 9998), false},
        {"10 001 comment lines", "ALPHA\n1\n" + repeated("! c\n", 9999), true},
    };
    for (const Case& c : cases) {
        const Outcome o = read_text(c.text);
        EXPECT_EQ(o.refused, c.refused ? beyond_bound("test.txt") : "") << c.name;
        if (!c.refused) {
            EXPECT_EQ(o.alpha, 1) << c.name;
        }
    }
}

// A regular file is read to its end, however many lines it holds: the bound stands for an input
// that may never end.
TEST(KeyFile, RegularFileIsReadToItsEnd) {
    const auto dir = talven::testing::scratch_folder("key-file-regular");
    talven::testing::write_file(dir / "keys.txt", "ALPHA\n1\n" + repeated("! c\n", 20000) + repeated("\n", 20000) + "DATE\n3 4\n");
    FreeReader in;
    ASSERT_TRUE(in.open((dir / "keys.txt").string()));
    const Outcome o = read_keys(in);
    EXPECT_EQ(o.refused, "");
    EXPECT_EQ(o.alpha, 1);
    // The date stands beyond the key lines looked at: named in the warning, not read.
    EXPECT_NE(o.end.warning.find("the key DATE on line 40003"), std::string::npos) << o.end.warning;
}

// A pipe that never ends (blank lines, separators, comments, a value that never completes) is
// refused at its line 10 001, not read for ever.
TEST(KeyFile, EndlessPipeIsRefused) {
    struct Case {
        const char* name;
        std::string text;
        std::string endless;
    };
    const Case cases[] = {
        {"blank lines", "", "\n"},
        {"separators", "ALPHA\n1\n", " ,\t\r\n"},
        {"comment lines", "", "! comment\n"},
        {"a value that never completes", "DATE\n2001\n", "\n"},
    };
    const auto dir = talven::testing::scratch_folder("key-file-endless");
    ::alarm(HANG_GUARD_SECONDS);
    for (const Case& c : cases) {
        talven::testing::FifoWriter pipe(dir / "keys.txt", c.text, c.endless);
        ASSERT_TRUE(pipe.made()) << c.name;
        FreeReader in;
        ASSERT_TRUE(in.open((dir / "keys.txt").string())) << c.name;
        EXPECT_EQ(read_keys(in).refused, beyond_bound((dir / "keys.txt").string())) << c.name;
    }
    ::alarm(0);
}
