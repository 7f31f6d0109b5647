// Lines of the free-form reader: a byte-order mark at the start of an input, lines far longer
// than the reader's pieces, the line limit, and inputs that are no files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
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
