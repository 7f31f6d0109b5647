// Text of an input made fit to be shown: every control byte by its ASCII name in angle brackets,
// the way errorfile.log has always shown a NUL byte, every C1 control by its name and every byte
// that is no part of valid UTF-8 by its value; everything else as it stands. The console,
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

// True when the text holds a byte below 32 other than a line end, byte 127, or a byte from 0x80 on
// (the texts of these tests are ASCII once shown).
bool raw_control_byte_in(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 32 && c != '\n') || b >= 127) return true;
    }
    return false;
}

// A name in angle brackets of `min` to `max` capital letters or digits.
void expect_bracketed_name(const std::string& shown, std::size_t min, std::size_t max, int b) {
    ASSERT_GE(shown.size(), min + 2) << b;
    ASSERT_LE(shown.size(), max + 2) << b;
    EXPECT_EQ(shown.front(), '<') << b;
    EXPECT_EQ(shown.back(), '>') << b;
    for (std::size_t k = 1; k + 1 < shown.size(); ++k) EXPECT_TRUE(std::isupper(shown[k]) || std::isdigit(shown[k])) << b;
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
        {"0.65 \xc2\xb0" "C, \xe2\x82\xac, \xf0\x9f\x8c\xa7, U+00A0 \xc2\xa0"sv,
         "0.65 \xc2\xb0" "C, \xe2\x82\xac, \xf0\x9f\x8c\xa7, U+00A0 \xc2\xa0"sv},
        // The C1 controls in UTF-8 (C2 80 to C2 9F) by their names: the terminal's CSI of a
        // console answer, the first and the last.
        {"\xc2\x9b" "2J"sv, "<CSI>2J"sv},
        {"a\xc2\x80z\xc2\x9f"sv, "a<PAD>z<APC>"sv},
        {"\xc2\x85\xc2\x90\xc2\x9d"sv, "<NEL><DCS><OSC>"sv},
        // The bidirectional-text controls by their Unicode abbreviations: U+202E in a value of a
        // file (E2 80 AE), the embeddings and overrides U+202A to U+202E, the isolates U+2066 to
        // U+2069; their neighbours U+2029 (E2 80 A9), U+202F (E2 80 AF), U+2065 (E2 81 A5) and
        // U+206A (E2 81 AA) stand as they are.
        {"'25\xe2\x80\xae" "485'"sv, "'25<RLO>485'"sv},
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae"sv, "<LRE><RLE><PDF><LRO><RLO>"sv},
        {"a\xe2\x81\xa6" "b\xe2\x81\xa7" "c\xe2\x81\xa8" "d\xe2\x81\xa9"sv, "a<LRI>b<RLI>c<FSI>d<PDI>"sv},
        {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"sv, "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"sv},
        // Cut short, the first bytes of such a control are no character: shown by their values.
        {"\xe2\x80"sv, "<0xE2><0x80>"sv},
        // A byte that is no part of valid UTF-8 by its value: a lone C1 byte of a data file's
        // line, the bytes 0x80 and 0xFF, a first byte cut short at the end or by an ASCII byte, C0
        // and C1 (over-long forms of ASCII), an over-long three-byte form, an encoded surrogate
        // and a code point above U+10FFFF.
        {"QOBS_\x9b" "2J"sv, "QOBS_<0x9B>2J"sv},
        {"\x80\xff"sv, "<0x80><0xFF>"sv},
        {"end\xc3"sv, "end<0xC3>"sv},
        {"\xe2\x82" "x"sv, "<0xE2><0x82>x"sv},
        {"\xc0\xaf\xc1\xbf"sv, "<0xC0><0xAF><0xC1><0xBF>"sv},
        {"\xe0\x80\xaf"sv, "<0xE0><0x80><0xAF>"sv},
        {"\xed\xa0\x80"sv, "<0xED><0xA0><0x80>"sv},
        {"\xf4\x90\x80\x80"sv, "<0xF4><0x90><0x80><0x80>"sv},
        {"\xf5"sv, "<0xF5>"sv},
        // A control byte inside an unfinished character: the first byte by its value, the control
        // byte by its name.
        {"\xc2\x1b[2J"sv, "<0xC2><ESC>[2J"sv},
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
        expect_bracketed_name(shown, 2, 3, b);
    }
    // Every byte from 0x80 on alone is no UTF-8 character: shown by its value, "<0x80>" to
    // "<0xFF>"; and every C1 control in UTF-8 by a name of two to four capital letters or digits.
    for (int b = 0x80; b < 0x100; ++b) {
        const std::string shown = showable_text(std::string(1, static_cast<char>(b)));
        EXPECT_EQ(shown.size(), 6u) << b;
        EXPECT_EQ(shown.substr(0, 3), "<0x") << b;
        EXPECT_EQ(std::stoi(shown.substr(3, 2), nullptr, 16), b);
        if (b >= 0xA0) continue;
        expect_bracketed_name(showable_text(std::string{'\xc2', static_cast<char>(b)}), 2, 4, b);
    }
}

// A control byte of an input echoed in a console line or a prompt is shown by name.
TEST(ShowableText, TheConsoleShowsControlBytesByName) {
    console_capture_begin();
    console_line(" Error opening prec\x1b[2Jzones.txt"sv);
    free_line("ERROR: the column name \"QOBS_\x01\" in line 2");
    console_prompt("name \"a\0b\": "sv);
    free_line("ERROR: the column name \"QOBS_\x9b" "2J\" in line 2, answer \xc2\x9b" "2J");
    const std::string out = console_capture_end();
    EXPECT_EQ(out, " Error opening prec<ESC>[2Jzones.txt\n"
                   " ERROR: the column name \"QOBS_<SOH>\" in line 2\n"
                   "name \"a<NUL>b\": "
                   " ERROR: the column name \"QOBS_<0x9B>2J\" in line 2, answer <CSI>2J\n");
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
