// Lines of the free-form reader: a byte-order mark at the start of an input, lines far longer
// than the reader's pieces, the line limit, and inputs that are no files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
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

// An input of nothing but a byte-order mark, blanks, tabs and line ends is empty, as one of zero
// bytes is, wherever the reader that is about to refuse it stands: at the end of the input, or on
// a blank line where its layout has text. One byte of anything else, anywhere, makes it no empty
// input; so does a line already taken, whatever the reader passes over after it.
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
        {BOM + "\n\n,\n", false},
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
    const std::string refused = "ERROR: line 2 of \"sample\" is longer than 100 characters";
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

// The line bound counts every line read: blank lines passed over inside a read, the lines looked
// at ahead and those taken by the test for an empty input. Without a refusal of its own the
// input is refused plainly, naming it and the bound; a refusal that returns ends the reads there,
// and the input is then neither ended cleanly nor empty.
TEST(FreeReaderLines, LineBoundCountsEveryLine) {
    // Six lines: two numbers and four blank lines, read under bounds of 5 and 6 lines.
    const std::string text = "1\n\n\n\n\n2\n";
    const auto read_two = [&](long bound) {
        FreeReader r;
        r.set_line_bound(bound);
        r.open_text(text, "sample");
        std::int32_t a = 0;
        std::int32_t b = 0;
        const ReadStatus first = r.read({item(a)});
        const ReadStatus second = r.read({item(b)});
        return std::pair{first == ReadStatus::Ok && second == ReadStatus::Ok, b};
    };
    EXPECT_EQ(read_two(6), (std::pair{true, 2}));
    EXPECT_EXIT(read_two(5), ::testing::ExitedWithCode(1),
                "ERROR: \"sample\" goes on beyond line 5, more lines than the program reads from this input");

    // Blank lines only: the test for an empty input counts them too.
    struct Case {
        const char* what;
        std::string text;
        bool empty;
        LineFault fault;
    };
    const Case cases[] = {
        {"blank lines within the bound", "\n \n\t\n", true, LineFault::None},
        {"blank lines beyond the bound", "\n\n\n\n", false, LineFault::BeyondBound},
        {"text beyond the bound", "\n\n\nx\n", false, LineFault::BeyondBound},
        {"text within the bound", "\nx\n", false, LineFault::None},
    };
    for (const Case& c : cases) {
        FreeReader r;
        r.set_line_bound(3);
        int refusals = 0;
        r.set_line_refusal([&](const FreeReader&, LineFault f) {
            ++refusals;
            EXPECT_EQ(f, LineFault::BeyondBound) << c.what;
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

    // A look ahead counts the line it looks at: at the bound there is none to look at.
    {
        FreeReader r;
        r.set_line_bound(1);
        r.end_reads_at_line_bound();
        r.open_text("a\nb\n", "sample");
        std::string line;
        ASSERT_TRUE(r.read_line(line));
        EXPECT_FALSE(r.peek_line(line));
        EXPECT_TRUE(r.beyond_line_bound());
    }
    // Every input starts with the program's bound, which a century of 10-minute records before
    // the start, each followed by a blank line, stays within.
    FreeReader r;
    EXPECT_EQ(r.line_bound(), INPUT_LINE_BOUND);
    EXPECT_GT(INPUT_LINE_BOUND, 2L * (36525L * 144L + 50000L));
}

// A line far too long, under a refusal of the reader's own, ends the reads instead of stopping
// the program; the refusal is told which fault it was.
TEST(FreeReaderLines, LongLineUnderOwnRefusalEndsTheReads) {
    FreeReader r;
    r.set_line_limit(10);
    LineFault seen = LineFault::None;
    r.set_line_refusal([&](const FreeReader&, LineFault f) { seen = f; }, FreeReader::LongLines::Refuse);
    r.open_text("1\n" + std::string(50, 'x') + "\n3\n", "sample");
    std::int32_t a = 0;
    ASSERT_EQ(r.read({item(a)}), ReadStatus::Ok);
    EXPECT_EQ(r.read({item(a)}), ReadStatus::EndOfInput);
    EXPECT_EQ(seen, LineFault::TooLong);
    EXPECT_EQ(r.line_fault(), LineFault::TooLong);
    EXPECT_FALSE(r.ends_empty());
    EXPECT_EQ(r.line_fault_text(LineFault::TooLong),
              "ERROR: line 2 of \"sample\" is longer than 10 characters, far longer than any line of this input - "
              "check the file");
}
