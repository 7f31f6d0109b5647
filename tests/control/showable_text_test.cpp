// Text of an input made fit to be shown: every control byte by its ASCII name in angle brackets,
// the way errorfile.log has always shown a NUL byte; everything else as it stands. The console,
// standard error and errorfile.log show a control byte of an input that way, never raw.
#include "control/showable_text.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "control/console.hpp"
#include "control/stop.hpp"

using namespace talven;

namespace {

using namespace std::string_view_literals;

// True when the text holds a byte below 32 other than a line end, or byte 127.
bool raw_control_byte_in(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 32 && c != '\n') || b == 127) return true;
    }
    return false;
}

}  // namespace

TEST(ShowableText, ControlBytesAreWrittenByTheirNames) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    const Case cases[] = {
        {""sv, ""sv},
        {"input/q.txt 25.485"sv, "input/q.txt 25.485"sv},
        {"25.485\0"sv, "25.485<NUL>"sv},
        {"\0\0"sv, "<NUL><NUL>"sv},
        {"a\x01" "b"sv, "a<SOH>b"sv},
        {"\x07"sv, "<BEL>"sv},
        {"\x08"sv, "<BS>"sv},
        {"q\tx"sv, "q<HT>x"sv},
        {"\x0b\x0c"sv, "<VT><FF>"sv},
        {"line\r"sv, "line<CR>"sv},
        {"\x1b[31mred"sv, "<ESC>[31mred"sv},
        {"\x1f"sv, "<US>"sv},
        {"\x7f"sv, "<DEL>"sv},
        // A line end stays one: a message may hold several lines.
        {"first\nsecond\n"sv, "first\nsecond\n"sv},
        // Letters outside ASCII (UTF-8) and the printable ASCII stand unchanged.
        {"Z\xc3\xbcrich ~ <NUL>"sv, "Z\xc3\xbcrich ~ <NUL>"sv},
        {"\x80\xff"sv, "\x80\xff"sv},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(showable_text(c.text), c.shown) << c.shown;
        EXPECT_EQ(holds_control_byte(c.text), c.text != c.shown) << c.shown;
    }
    // Every byte below 32 but the line end, and 127, has a name of two or three capital letters
    // or digits (DC1 to DC4).
    for (int b = 0; b < 128; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string shown = showable_text(byte);
        if (b == '\n' || (b >= 32 && b < 127)) {
            EXPECT_EQ(shown, byte) << b;
            continue;
        }
        ASSERT_GE(shown.size(), 4u) << b;
        ASSERT_LE(shown.size(), 5u) << b;
        EXPECT_EQ(shown.front(), '<') << b;
        EXPECT_EQ(shown.back(), '>') << b;
        for (std::size_t k = 1; k + 1 < shown.size(); ++k) EXPECT_TRUE(std::isupper(shown[k]) || std::isdigit(shown[k])) << b;
    }
}

// A control byte of an input echoed in a console line or a prompt is shown by name.
TEST(ShowableText, TheConsoleShowsControlBytesByName) {
    console_capture_begin();
    console_line(" Error opening prec\x1b[2Jzones.txt"sv);
    free_line("ERROR: the column name \"QOBS_\x01\" in line 2");
    console_prompt("name \"a\0b\": "sv);
    const std::string out = console_capture_end();
    EXPECT_EQ(out, " Error opening prec<ESC>[2Jzones.txt\n"
                   " ERROR: the column name \"QOBS_<SOH>\" in line 2\n"
                   "name \"a<NUL>b\": ");
    EXPECT_FALSE(raw_control_byte_in(out));
}

// A message on standard error shows them by name too, and so does the closing line of a file
// that could not be written.
TEST(ShowableText, StandardErrorShowsControlBytesByName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stop_with_message("ERROR: cannot read \"input/q.txt\": line 6, value 6: '25.485\0' cannot be read as a number"sv),
                ::testing::ExitedWithCode(1), "^ERROR: cannot read \"input/q.txt\": line 6, value 6: '25\\.485<NUL>' cannot "
                                              "be read as a number\n$");
    EXPECT_EXIT(
        {
            record_file_not_written("output/run\x1b.txt"sv);
            stop_program(0);
        },
        ::testing::ExitedWithCode(1), "^ERROR: the file \"output/run<ESC>\\.txt\" could not be written");
}
