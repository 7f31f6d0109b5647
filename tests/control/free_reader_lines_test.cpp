// Lines of the free-form reader: a byte-order mark at the start of an input, lines far longer
// than the reader's pieces, the line limit, and inputs that are no files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "control/free_reader.hpp"
#include "e2e/run_program.hpp"

using namespace talven;

namespace {

const std::string BOM = "\xEF\xBB\xBF";

}  // namespace

// Editors on other systems start a text with a UTF-8 byte-order mark: it is no part of the
// first item, whatever the first read takes, and it is passed over only at the start.
TEST(FreeReaderLines, ByteOrderMarkAtTheStartIsPassedOver) {
    {
        FreeReader r;
        r.open_text(BOM + "42 7\n", "t");
        std::int32_t a = 0;
        ASSERT_EQ(r.read({item(a)}), ReadStatus::Ok) << r.error_text();
        EXPECT_EQ(a, 42);
    }
    {
        FreeReader r;
        r.open_text(BOM + "PROJECTINFO\r\n'x'\r\n", "t");
        FixedText<15> key;
        ASSERT_EQ(r.read({item(key)}), ReadStatus::Ok);
        EXPECT_EQ(key.trimmed(), "PROJECTINFO");
    }
    {
        // A line read whole, and the same line again after a return to the start.
        FreeReader r;
        r.open_text(BOM + "title\nsecond\n", "t");
        const long start = r.tell();
        std::string line;
        ASSERT_TRUE(r.read_line(line));
        EXPECT_EQ(line, "title");
        ASSERT_TRUE(r.seek(start, 0));
        ASSERT_TRUE(r.read_line(line));
        EXPECT_EQ(line, "title");
        EXPECT_EQ(r.line_number(), 1);
    }
    {
        // Only the start of the input: a mark inside the text is text (and no number).
        FreeReader r;
        r.open_text("1\n" + BOM + "2\n", "t");
        std::int32_t a = 0;
        ASSERT_EQ(r.read({item(a)}), ReadStatus::Ok);
        EXPECT_EQ(r.read({item(a)}), ReadStatus::BadItem);
    }
    {
        // A mark alone is an empty line; a partial mark is text.
        FreeReader r;
        r.open_text(BOM + "\n5\n", "t");
        std::int32_t a = 0;
        ASSERT_EQ(r.read({item(a)}), ReadStatus::Ok);
        EXPECT_EQ(a, 5);
        EXPECT_EQ(r.line_number(), 2);
        r.open_text("\xEF\xBB" "5\n", "t");
        EXPECT_EQ(r.read({item(a)}), ReadStatus::BadItem);
    }
}

// An input of nothing but a byte-order mark, lines without a value (blanks, tabs, commas, carriage
// returns) and line ends is empty, as one of zero bytes is, wherever the reader that is about to
// refuse it stands: at the end of the input, or on a blank line where its layout has text. One
// byte of anything else, anywhere, makes it no empty input; so does a line already taken, whatever
// the reader passes over after it.
TEST(FreeReaderLines, EmptyInputs) {
    struct Case {
        std::string text;
        bool empty;
    };
    const Case cases[] = {
        {"", true},
        {BOM, true},
        {"\n", true},
        {BOM + "\n \t \n\r\n\t\n   ", true},
        {"\n\n\n  x\n", false},
        {BOM + "\n\n,\n", true},
        {"\r\r\n\r \r\t\r\n,\r\r\r\n", true},
        {"\r\r\n\r\r\n\rx\r\n", false},
        {"\n\n/\n", false},
        {"\xEF\xBB\n", false},
        {std::string("\n\0\n", 3), false},
        {"\n\n" + BOM + "\n", false},
        {"7\n\n\n", false},
    };
    for (const Case& c : cases) {
        // Met at the end of the input by a read of one item.
        FreeReader at_end;
        at_end.open_text(c.text, "t");
        std::string item_text;
        if (at_end.read({item(item_text)}) == ReadStatus::EndOfInput) {
            EXPECT_EQ(at_end.ends_empty(), c.empty) << "at the end: " << c.text;
        } else {
            EXPECT_FALSE(c.empty) << c.text;
            EXPECT_FALSE(at_end.ends_empty()) << "after an item: " << c.text;
        }
        // Asked on the first line, before the end is met: the reader reads on.
        FreeReader first_line;
        first_line.open_text(c.text, "t");
        std::string line;
        first_line.read_line(line);
        EXPECT_EQ(first_line.ends_empty(), c.empty) << "on line 1: " << c.text;
    }
    // From a file as from a text.
    const auto dir = talven::testing::scratch_folder("free-reader-empty");
    talven::testing::write_file(dir / "blank.txt", BOM + "  \n\t\n\n");
    FreeReader file;
    ASSERT_TRUE(file.open((dir / "blank.txt").string()));
    std::int32_t a = 0;
    ASSERT_EQ(file.read({item(a)}), ReadStatus::EndOfInput);
    EXPECT_TRUE(file.ends_empty());
    EXPECT_EQ(file.line_number(), 3);
}

// A record line of many thousand values (a zone-value record of a large basin) is longer than
// one piece of the input: its values, the lines around it and their numbers come out whole.
TEST(FreeReaderLines, LinesLongerThanOnePieceOfTheInput) {
    constexpr int n = 40000;  // about 270 000 characters: several pieces
    std::string record = "2001 1 1 0 0";
    for (int k = 1; k <= n; ++k) record += " " + std::to_string(k) + ".5";
    const std::string text = "head\n" + record + "\r\n" + record + "\ntail";
    const auto dir = talven::testing::scratch_folder("reader-long-lines");
    talven::testing::write_file(dir / "zones.txt", text);
    FreeReader file;
    FreeReader memory;
    file.set_line_limit(line_limit_for_items(5 + n));
    memory.set_line_limit(line_limit_for_items(5 + n));
    ASSERT_TRUE(file.open((dir / "zones.txt").string()));
    memory.open_text(text, "t");
    for (FreeReader* r : {&file, &memory}) {
        std::string line;
        ASSERT_TRUE(r->read_line(line));
        EXPECT_EQ(line, "head");
        std::vector<float> values(n);
        std::int32_t date[5] = {};
        for (int rec = 0; rec < 2; ++rec) {
            ASSERT_EQ(r->read_record(date, 5, values.data(), n), ReadStatus::Ok) << r->error_text();
            EXPECT_EQ(date[0], 2001);
            EXPECT_EQ(values[0], 1.5f);
            EXPECT_EQ(values[n - 1], 40000.5f);
            EXPECT_EQ(r->line_number(), 2 + rec);
        }
        ASSERT_TRUE(r->read_line(line));
        EXPECT_EQ(line, "tail");
        EXPECT_EQ(r->tell(), static_cast<long>(text.size()));
        EXPECT_FALSE(r->read_line(line));
    }
}

// The limit: a line of exactly the limit is read (a carriage return before its line end is no
// part of it), one character more stops the program naming input and line, wherever the line
// stands and whether or not it has a line end.
TEST(FreeReaderLines, LineLimit) {
    constexpr std::size_t limit = 100;
    {
        FreeReader r;
        r.set_line_limit(limit);
        r.open_text("1\n" + std::string(limit, 'x') + "\r\n" + std::string(limit, 'y'), "t");
        std::string line;
        ASSERT_TRUE(r.read_line(line));
        ASSERT_TRUE(r.read_line(line));
        EXPECT_EQ(line, std::string(limit, 'x'));
        ASSERT_TRUE(r.read_line(line));
        EXPECT_EQ(line, std::string(limit, 'y'));
    }
    const std::string refused = "ERROR: line 2 of \"sample\": the line is longer than 100 characters";
    const std::string too_long[] = {
        "1\n" + std::string(limit + 1, 'x') + "\n3\n",
        "1\n" + std::string(limit + 1, 'x'),
        "1\n" + std::string(limit, 'x') + "zz\r\n",
        "1\n" + std::string(3 << 20, '\0'),  // a tail of NUL bytes, far beyond the pieces
    };
    for (const std::string& text : too_long) {
        // A record over two lines: the second one is refused before any of it is taken.
        const auto read_record = [&] {
            FreeReader r;
            r.set_line_limit(limit);
            r.open_text(text, "sample");
            std::int32_t values[2] = {};
            r.read_record(values, 2, nullptr, 0);
        };
        EXPECT_EXIT(read_record(), ::testing::ExitedWithCode(1), refused);
    }
    // Far above any valid line: a parameter row of 169 columns of the longest numbers taken (127
    // characters and a separator), a zone-value record of 5050 zones of such numbers.
    EXPECT_GT(DEFAULT_LINE_LIMIT, 169u * 128u * 10u);
    EXPECT_EQ(line_limit_for_items(5), DEFAULT_LINE_LIMIT);
    EXPECT_GE(line_limit_for_items(5 + 5050), 5055u * 128u * 2u);
}

// A folder or a missing file is no input; the reason is kept for the message of the caller.
TEST(FreeReaderLines, FoldersAndMissingFilesAreNotOpened) {
    const auto dir = talven::testing::scratch_folder("reader-open");
    std::filesystem::create_directories(dir / "folder.txt");
    talven::testing::write_file(dir / "empty.txt", "");
    FreeReader r;
    EXPECT_FALSE(r.open((dir / "folder.txt").string()));
    EXPECT_EQ(r.open_failure().cause, OpenFailure::Cause::Folder);
    EXPECT_FALSE(r.open((dir / "missing.txt").string()));
    EXPECT_EQ(r.open_failure().text(), "does not exist");
    ASSERT_TRUE(r.open((dir / "empty.txt").string()));
    std::string line;
    EXPECT_FALSE(r.read_line(line));
    OpenFailure why;
    EXPECT_LT(open_input_file((dir / "folder.txt").string(), why), 0);
    EXPECT_EQ(why.text(), "is a folder, not a file");
    EXPECT_FALSE(why.missing());
    const int fd = open_input_file((dir / "empty.txt").string(), why);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(why.cause, OpenFailure::Cause::None);
    if (fd >= 0) ::close(fd);
    // A refusal by the system keeps the system's reason.
    EXPECT_EQ((OpenFailure{OpenFailure::Cause::Unreadable, EACCES}).text(), "cannot be opened (Permission denied)");
}

// Lines without a value (nothing but blanks, tabs, commas and carriage returns) are counted over
// the whole input,
// wherever the reader meets them: passed over inside a read, looked at ahead, taken by the test for
// an empty input. Lines that hold a value are never counted, whatever separators they begin with.
// A refusal that returns ends the reads there, and the input is then neither ended cleanly nor
// empty; without a refusal of its own the input is refused plainly, naming it and the line.
TEST(FreeReaderLines, LinesWithoutValueCountedOverTheWholeInput) {
    struct Read {
        std::vector<std::int32_t> values;
        LineFault fault = LineFault::None;
        long fault_line = 0;
    };
    // Reads whole numbers one at a time to the end of the input under a capacity of `bound`.
    const auto read_all = [](const std::string& text, long bound) {
        Read out;
        FreeReader r;
        r.set_no_value_bound(bound);
        r.set_line_refusal([&](const FreeReader& in, LineFault f) {
            out.fault = f;
            out.fault_line = in.line_fault_words(f).line;
        });
        r.open_text(text, "sample");
        std::int32_t v = 0;
        while (r.read({item(v)}) == ReadStatus::Ok) out.values.push_back(v);
        return out;
    };
    using V = std::vector<std::int32_t>;
    const struct {
        const char* what;
        std::string text;
        long bound;
        V values;
        long fault_line;  // 0: every line taken
    } cases[] = {
        // Values between them do not start the count again: the fourth blank line is one too many.
        {"blank lines between values", "1\n\n2\n\n3\n\n4\n\n5\n", 3, V{1, 2, 3, 4}, 8},
        {"as many as the capacity", "1\n\n2\n\n3\n\n4\n", 3, V{1, 2, 3, 4}, 0},
        {"blanks, tabs and commas alone", " \n\t\n,\n , \t\n7\n", 3, V{}, 4},
        // Carriage returns give no value, alone, with other characters that give none, and
        // between values; a line end written CR CR LF too.
        {"carriage returns alone", "\r\r\n\r\r\r\n\r \r\t\n,\r\r\n7\n", 3, V{}, 4},
        {"values among carriage returns", "1\r\r\n\r2\r\r\n\r\r3\n", 0, V{1, 2, 3}, 0},
        {"blank lines at the end of the input", "1\n2\n\n\n\n\n", 3, V{1, 2}, 6},
        // A line that begins with separators and holds a value is a line of values.
        {"values after separators", " 1\n\t2\n,3\n , \t4\n,,5,\n", 0, V{1, 2, 3, 4, 5}, 0},
        {"capacity of none", "1\n\n2\n", 0, V{1}, 2},
        {"lines of values without end of blank ones", "1\n2\n3\n4\n5\n6\n7\n8\n", 0, V{1, 2, 3, 4, 5, 6, 7, 8}, 0},
    };
    for (const auto& c : cases) {
        const Read got = read_all(c.text, c.bound);
        EXPECT_EQ(got.values, c.values) << c.what;
        EXPECT_EQ(got.fault, c.fault_line ? LineFault::NoValueBeyondCapacity : LineFault::None) << c.what;
        EXPECT_EQ(got.fault_line, c.fault_line) << c.what;
    }

    // The words of the refusal, and the plain stop of an input without a refusal of its own.
    {
        FreeReader r;
        r.set_no_value_bound(1);
        r.set_line_refusal([](const FreeReader&, LineFault) {});
        r.open_text("\n1\n\n", "sample");
        std::int32_t v = 0;
        EXPECT_EQ(r.read({item(v)}), ReadStatus::Ok);
        EXPECT_EQ(r.read({item(v)}), ReadStatus::EndOfInput);
        EXPECT_EQ(r.line_fault_text(r.line_fault()),
                  "ERROR: line 3 of \"sample\": more than 1 line of the input up to here holds no value (nothing but "
                  "blanks, tabs, commas and carriage returns), more than the program takes from one input - check the "
                  "file");
        r.set_no_value_bound(1, "a sample holds");
        EXPECT_NE(r.line_fault_text(r.line_fault()).find("more than a sample holds - check the file"), std::string::npos);
    }
    EXPECT_EXIT(
        {
            FreeReader r;
            r.set_no_value_bound(3);
            r.open_text("1\n\n , \n2\n\t\n\n3\n", "sample");
            std::int32_t v = 0;
            while (r.read({item(v)}) == ReadStatus::Ok) {
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "ERROR: line 6 of \"sample\": more than 3 lines of the input up to here hold no value");
    EXPECT_EXIT(
        {
            FreeReader r;
            r.set_no_value_bound(3);
            r.open_text("1\n\r\r\n\r \r\n2\n\r\r\n\r\n3\n", "sample");
            std::int32_t v = 0;
            while (r.read({item(v)}) == ReadStatus::Ok) {
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "ERROR: line 6 of \"sample\": more than 3 lines of the input up to here hold no value");

    // The test for an empty input counts the lines it takes.
    struct Case {
        const char* what;
        std::string text;
        bool empty;
        LineFault fault;
    };
    const Case cases_empty[] = {
        {"blank lines within the capacity", "\n \n\t\n", true, LineFault::None},
        {"blank lines beyond the capacity", "\n\n\n\n", false, LineFault::NoValueBeyondCapacity},
        {"text after blank lines beyond the capacity", "\n\n\n\nx\n", false, LineFault::NoValueBeyondCapacity},
        {"text within the capacity", "\n\n\nx\n\n\n\n", false, LineFault::None},
        // The test for an empty input and the count take the same lines as giving no value.
        {"lines of carriage returns within the capacity", "\r\r\n\r,\r\n \r\r\r\n", true, LineFault::None},
        {"lines of carriage returns beyond the capacity", "\r\r\n\r\r\n\r\r\n\r\r\n", false,
         LineFault::NoValueBeyondCapacity},
    };
    for (const Case& c : cases_empty) {
        FreeReader r;
        r.set_no_value_bound(3);
        int refusals = 0;
        r.set_line_refusal([&](const FreeReader&, LineFault f) {
            ++refusals;
            EXPECT_EQ(f, LineFault::NoValueBeyondCapacity) << c.what;
        });
        r.open_text(c.text, "sample");
        EXPECT_EQ(r.ends_empty(), c.empty) << c.what;
        EXPECT_EQ(r.line_fault(), c.fault) << c.what;
        EXPECT_EQ(refusals, c.fault == LineFault::None ? 0 : 1) << c.what;
        // Nothing more is taken from an input whose reads ended at a line not taken.
        std::string line;
        if (c.fault != LineFault::None) {
            EXPECT_FALSE(r.read_line(line)) << c.what;
        }
    }

    // A line met again counts once: looked at ahead as often as asked, or read again after a
    // return to a remembered record (a series read again in every calibration run).
    {
        FreeReader r;
        r.set_no_value_bound(3);
        r.set_no_value_character_bound(3);
        r.set_line_refusal([](const FreeReader&, LineFault) { ADD_FAILURE() << "a line met again was counted again"; });
        r.open_text(" \n\t\n5\n,\n6\n", "sample");
        for (int k = 0; k < 5; ++k) EXPECT_TRUE(r.next_line_is_blank());
        std::string line;
        for (int k = 0; k < 5; ++k) ASSERT_TRUE(r.peek_line(line));
        std::int32_t a = 0;
        ASSERT_EQ(r.read({item(a)}), ReadStatus::Ok);
        EXPECT_EQ(a, 5);
        const long position = r.tell();
        const long line_number = r.line_number();
        for (int run = 0; run < 5; ++run) {
            ASSERT_TRUE(r.seek(position, line_number));
            ASSERT_EQ(r.read({item(a)}), ReadStatus::Ok);
            EXPECT_EQ(a, 6);
        }
        ASSERT_TRUE(r.seek(0, 0));
        ASSERT_EQ(r.read({item(a)}), ReadStatus::Ok);
        EXPECT_EQ(a, 5);
    }
    // A line beyond the capacity is refused when looked at ahead as when read.
    {
        FreeReader r;
        r.set_no_value_bound(1);
        r.set_line_refusal([](const FreeReader&, LineFault) {});
        r.open_text("\n\n", "sample");
        std::string line;
        ASSERT_TRUE(r.read_line(line));
        EXPECT_FALSE(r.peek_line(line));
        EXPECT_EQ(r.line_fault(), LineFault::NoValueBeyondCapacity);
    }
    // Every input starts with the program's capacities: far above the 6 000 000 lines without a
    // value of a series whose records before the start record are each followed by a blank line,
    // and above their 3 000 000 000 characters when each is a line of 500 blanks.
    EXPECT_GT(LINES_WITHOUT_VALUE, 6'000'000);
    EXPECT_GT(CHARACTERS_WITHOUT_VALUE, 6'000'000LL * 500);
}

// The characters of the lines without a value are counted over the whole input too (their line
// ends, LF or CR LF, not; a carriage return before another one is a character of the line): a
// line without a value that brings them beyond the capacity is refused, naming the input and the
// line, wherever the reader meets it; long lines (beyond the reader's pieces of 64 KiB) as short ones.
TEST(FreeReaderLines, CharactersOfLinesWithoutValueCountedOverTheWholeInput) {
    using V = std::vector<std::int32_t>;
    const std::string LONG(100'000, ' ');
    const struct {
        const char* what;
        std::string text;
        long long capacity;
        V values;
        long fault_line;  // 0: every line taken
    } cases[] = {
        {"as many as the capacity", "1\n    \n2\n \t,   \n3\n", 10, V{1, 2, 3}, 0},
        {"one more than the capacity", "1\n    \n2\n \t,    \n3\n", 10, V{1, 2}, 4},
        {"line ends not counted", "1\r\n    \r\n\r\n\n2\r\n \t,   \r\n3\r\n", 10, V{1, 2, 3}, 0},
        {"carriage returns before a line end", "1\n\r\r\r\r\r\n2\n\r\r\r\r\r\r\r\r\n3\n", 10, V{1, 2}, 4},
        {"the first line alone beyond", "           \n1\n", 10, V{}, 1},
        {"lines of values not counted", "1 \t \t \t \t \t \t\n,,,,,,,,,,,,2\n", 0, V{1, 2}, 0},
        {"long lines", "1\n" + LONG + "\n2\n" + LONG + "\r\n3\n" + LONG + "\n4\n", 250'000, V{1, 2, 3}, 6},
        {"long lines within the capacity", "1\n" + LONG + "\n2\n" + LONG + "\n3\n", 200'000, V{1, 2, 3}, 0},
    };
    const auto dir = talven::testing::scratch_folder("free-reader-no-value-characters");
    for (const auto& c : cases) {
        talven::testing::write_file(dir / "sample.txt", c.text);
        FreeReader file, memory;
        ASSERT_TRUE(file.open((dir / "sample.txt").string()));
        memory.open_text(c.text, "sample");
        for (FreeReader* r : {&file, &memory}) {
            V values;
            long fault_line = 0;
            r->set_no_value_character_bound(c.capacity);
            r->set_line_refusal([&](const FreeReader& in, LineFault f) {
                EXPECT_EQ(f, LineFault::NoValueCharactersBeyondCapacity) << c.what;
                fault_line = in.line_fault_words(f).line;
            });
            std::int32_t v = 0;
            while (r->read({item(v)}) == ReadStatus::Ok) values.push_back(v);
            EXPECT_EQ(values, c.values) << c.what;
            EXPECT_EQ(fault_line, c.fault_line) << c.what;
            // The test for an empty input after the reads: the end met, or a line not taken.
            EXPECT_FALSE(r->ends_empty()) << c.what;
        }
    }

    // The test for an empty input and a look ahead count the characters of the lines they take.
    {
        FreeReader r;
        r.set_no_value_character_bound(5);
        r.set_line_refusal([](const FreeReader&, LineFault) {});
        r.open_text("   \n\r\r\n  \n", "sample");
        EXPECT_FALSE(r.ends_empty());
        EXPECT_EQ(r.line_fault(), LineFault::NoValueCharactersBeyondCapacity);
        EXPECT_EQ(r.line_number(), 2);
        r.open_text("1\n   \n     \n", "sample");
        std::int32_t v = 0;
        ASSERT_EQ(r.read({item(v)}), ReadStatus::Ok);
        EXPECT_TRUE(r.next_line_is_blank());
        EXPECT_TRUE(r.next_line_is_blank());  // the line met again counts once
        EXPECT_EQ(r.line_fault(), LineFault::None);
        std::string line;
        EXPECT_TRUE(r.read_line(line));
        EXPECT_FALSE(r.peek_line(line));
        EXPECT_EQ(r.line_fault(), LineFault::NoValueCharactersBeyondCapacity);
    }
    // The words of the plain stop.
    EXPECT_EXIT(
        {
            FreeReader r;
            r.set_no_value_character_bound(10);
            r.open_text("1\n" + std::string(6, ' ') + "\n2\n" + std::string(5, '\t') + "\n3\n", "sample");
            std::int32_t v = 0;
            while (r.read({item(v)}) == ReadStatus::Ok) {
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "ERROR: line 4 of \"sample\": the lines of the input up to here that hold no value \\(nothing but blanks, "
        "tabs, commas and carriage returns\\) hold more than 10 characters, more than the program takes from one "
        "input - check the file");
}

// What gives no value: a line holds none when every character is a blank, a tab, a comma or a
// carriage return. One other character anywhere, in the blocks that are looked at together and
// in the rest after them, gives the line a value; bytes that differ from those four in one bit
// only, or only in the top bit, are other characters.
TEST(FreeReaderLines, WhatGivesNoValue) {
    const std::string none = " \t,\r";
    const std::string others = std::string("x/0\n\x0b\x0c\x08\x28\x2d\x21\xa0\x8d\x89\xac", 14) + std::string(1, '\0');
    for (const char c : none) EXPECT_TRUE(gives_no_value(c));
    for (const char c : others) EXPECT_FALSE(gives_no_value(c)) << static_cast<int>(c);
    for (std::size_t n = 0; n <= 200; ++n) {
        std::string line;
        for (std::size_t k = 0; k < n; ++k) line += none[(k * 7 + n) % none.size()];
        EXPECT_TRUE(holds_no_value(line)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            for (const char c : others) {
                std::string with = line;
                with[at] = c;
                ASSERT_FALSE(holds_no_value(with)) << n << " " << at << " " << static_cast<int>(c);
            }
        }
    }
}

// Lines of values are not bounded: a record may spread over as many lines as it has values, and
// an input may hold more lines than any bound on all its lines that a file of records could be
// given (here 20 000 002 lines, each value on a line of its own, a blank line after every record:
// 15 000 000 lines of values and 5 000 001 without, half the capacity).
TEST(FreeReaderLines, RecordsOverManyLinesAreTaken) {
    constexpr int records = 5'000'000;
    std::string text;
    text.reserve(static_cast<std::size_t>(records) * 4 * 2 + 8);
    text += "head\n\n";
    for (int k = 0; k < records; ++k) text += "1\n2\n" + std::to_string(k % 10) + "\n\n";
    FreeReader r;
    r.open_text(text, "sample");
    std::string line;
    ASSERT_TRUE(r.read_line(line));
    std::int32_t date[3] = {};
    float v = 0;
    long sum = 0;
    int taken = 0;
    while (r.read_record(date, 2, &v, 1) == ReadStatus::Ok && r.items_read() == 3) {
        ASSERT_EQ(date[0] + date[1], 3);
        sum += static_cast<long>(v);
        ++taken;
    }
    EXPECT_EQ(taken, records);
    EXPECT_EQ(sum, 45L * (records / 10));
    EXPECT_EQ(r.line_fault(), LineFault::None);
    EXPECT_EQ(r.line_number(), 2 + 4L * records);
}

// A bound on the lines of a whole input, for an input whose layout fixes its lines: the line
// beyond it is refused naming the bound and what holds it.
TEST(FreeReaderLines, BoundOnTheLinesOfAWholeInput) {
    const auto read_all = [](long bound) {
        FreeReader r;
        r.set_line_bound(bound, "a sample holds");
        r.open_text("a\nb\nc\n", "sample");
        std::string line;
        int lines = 0;
        while (r.read_line(line)) ++lines;
        return lines;
    };
    EXPECT_EQ(read_all(3), 3);
    EXPECT_EXIT(read_all(2), ::testing::ExitedWithCode(1),
                "ERROR: line 3 of \"sample\": the input goes on beyond line 2, more lines than a sample holds - "
                "check the file");
}

// A line far too long, under a refusal of the reader's own, ends the reads instead of stopping
// the program; the refusal is told which fault it was, and the one wording names the line.
TEST(FreeReaderLines, LongLineUnderOwnRefusalEndsTheReads) {
    FreeReader r;
    r.set_line_limit(10);
    LineFault seen = LineFault::None;
    r.set_line_refusal([&](const FreeReader&, LineFault f) { seen = f; });
    r.open_text("1\n" + std::string(50, 'x') + "\n3\n", "sample");
    std::int32_t a = 0;
    ASSERT_EQ(r.read({item(a)}), ReadStatus::Ok);
    EXPECT_EQ(r.read({item(a)}), ReadStatus::EndOfInput);
    EXPECT_EQ(seen, LineFault::TooLong);
    EXPECT_EQ(r.line_fault(), LineFault::TooLong);
    EXPECT_FALSE(r.ends_empty());
    EXPECT_EQ(r.line_fault_text(LineFault::TooLong),
              "ERROR: line 2 of \"sample\": the line is longer than 10 characters, far longer than any line of this "
              "input - check the file");
    const FreeReader::FaultWords words = r.line_fault_words(LineFault::TooLong);
    EXPECT_EQ(words.line, 2);
}

// Lines that end in a carriage return alone (no line feed) make a whole file one line. A reader of
// series files refuses such a line, whether the file ends in it or it runs beyond the line limit;
// a line feed after it, or no value after the carriage return, leaves it a line like any other,
// and a reader that does not ask for the refusal takes the line as it always did.
TEST(FreeReaderLines, LinesEndingInACarriageReturnAloneAreRefusedWhereAsked) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        LineFault fault;  // where the refusal is asked for (None: every line is taken)
        LineFault plain;  // where it is not
        long line;        // the line refused
    };
    constexpr LineFault CR = LineFault::CarriageReturnLineEnds, NONE = LineFault::None;
    const Case cases[] = {
        {"old editor", "title\rQOBS_1\r####\r2000 1 1 0 0 1\r", 1000, CR, NONE, 1},
        {"after lines with line feeds", "title\nQOBS_1\n####\r2000 1 1 0 0 1\r2000 1 1 1 0 1", 1000, CR, NONE, 3},
        {"beyond the line limit", "a\rb\r" + std::string(200, 'c'), 100, CR, LineFault::TooLong, 1},
        {"long line without a carriage return", std::string(200, 'c') + "\n", 100, LineFault::TooLong,
         LineFault::TooLong, 1},
        {"CR LF line ends", "title\r\n1 2\r\n", 1000, NONE, NONE, 0},
        {"CR CR LF line ends, the last without its line feed", "title\r\r\n1 2\r\r", 1000, NONE, NONE, 0},
        {"carriage returns without a value after them", "1 2\n3\r \r,", 1000, NONE, NONE, 0},
        {"a carriage return between values of a line with a line feed", "1\r2\n", 1000, NONE, NONE, 0},
    };
    for (const Case& c : cases) {
        for (const bool asked : {true, false}) {
            FreeReader r;
            r.set_line_limit(c.limit);
            if (asked) r.refuse_carriage_return_line_ends();
            LineFault seen = LineFault::None;
            r.set_line_refusal([&](const FreeReader&, LineFault f) { seen = f; });
            r.open_text(c.text, "input/q.txt");
            std::string line;
            long lines = 0;
            while (r.read_line(line)) ++lines;
            const LineFault want = asked ? c.fault : c.plain;
            EXPECT_EQ(seen, want) << c.name << (asked ? "" : " (not asked)");
            if (want != LineFault::None) {
                EXPECT_EQ(lines, c.line - 1) << c.name;
            }
        }
    }
    FreeReader r;
    r.refuse_carriage_return_line_ends();
    r.set_line_refusal([](const FreeReader&, LineFault) {});
    r.open_text("a\rb\r", "input/q.txt");
    std::string line;
    EXPECT_FALSE(r.read_line(line));
    EXPECT_EQ(r.line_fault_text(r.line_fault()),
              "ERROR: line 1 of \"input/q.txt\": the lines end in a carriage return alone, without a line feed; the "
              "program takes LF or CR LF line ends - check the file");
}
