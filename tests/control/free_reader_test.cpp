#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "control/free_reader.hpp"

using namespace talven;

TEST(FreeReader, SeparatorsQuotesAndRestOfLine) {
    FreeReader r;
    r.open_text("  12,\t3.5  'two words, kept' rest ignored\n\n\r\r\n7\r8\r\r\n'a\rb'\r\r\n", "t");
    std::int32_t a = 0;
    float b = 0;
    std::string c;
    ASSERT_EQ(r.read({item(a), item(b), item(c)}), ReadStatus::Ok);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 3.5f);
    EXPECT_EQ(c, "two words, kept");
    // The next read begins on a new line and passes over the empty ones (a line of carriage
    // returns gives no value either); a carriage return separates items, outside quotes.
    std::int32_t d = 0, e = 0;
    ASSERT_EQ(r.read({item(d), item(e)}), ReadStatus::Ok);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(e, 8);
    EXPECT_EQ(r.line_number(), 4);
    ASSERT_EQ(r.read({item(c)}), ReadStatus::Ok);
    EXPECT_EQ(c, "a\rb");
    EXPECT_EQ(r.read({item(d)}), ReadStatus::EndOfInput);
}

TEST(FreeReader, RecordOverSeveralLines) {
    FreeReader r;
    r.open_text("2001 1\n1 0\r\n0 99\nnext\n", "t");
    std::int32_t v[5] = {};
    ASSERT_EQ(r.read({item(v[0]), item(v[1]), item(v[2]), item(v[3]), item(v[4])}), ReadStatus::Ok);
    EXPECT_EQ(v[0], 2001);
    EXPECT_EQ(v[4], 0);
    std::string s;
    ASSERT_EQ(r.read({item(s)}), ReadStatus::Ok);
    EXPECT_EQ(s, "next");  // the 99 on the last line of the record was ignored
}

// The lines a record stands on: from the line of its first item (blank lines before it passed
// over) to the line of its last; none when a read takes no item.
TEST(FreeReader, LinesOfARecord) {
    FreeReader r;
    r.open_text("1 2 3\n\n  \n4\n5 6 7\n/\n8\n", "t");
    std::int32_t v[3] = {};
    ASSERT_EQ(r.read({item(v[0]), item(v[1]), item(v[2])}), ReadStatus::Ok);
    EXPECT_EQ(r.first_item_line(), 1);
    EXPECT_EQ(r.line_number(), 1);
    ASSERT_EQ(r.read({item(v[0]), item(v[1]), item(v[2])}), ReadStatus::Ok);
    EXPECT_EQ(r.first_item_line(), 4);
    EXPECT_EQ(r.line_number(), 5);
    ASSERT_EQ(r.read({item(v[0])}), ReadStatus::Ok);  // a slash before any item
    EXPECT_EQ(r.first_item_line(), 0);
    ASSERT_EQ(r.read({item(v[0]), item(v[1])}), ReadStatus::EndOfInput);  // cut by the end of the input
    EXPECT_EQ(r.first_item_line(), 7);
    EXPECT_EQ(r.read({item(v[0])}), ReadStatus::EndOfInput);
    EXPECT_EQ(r.first_item_line(), 0);
}

TEST(FreeReader, SlashEndsTheReadAndKeepsTheRest) {
    FreeReader r;
    r.open_text("5 / 6 7\nabc/def\n\"a/b\"\n", "t");
    std::int32_t a = 0, b = -1, c = -1;
    ASSERT_EQ(r.read({item(a), item(b), item(c)}), ReadStatus::Ok);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, -1);
    FixedText<10> t;
    ASSERT_EQ(r.read({item(t)}), ReadStatus::Ok);
    EXPECT_EQ(t, "abc");
    ASSERT_EQ(r.read({item(t)}), ReadStatus::Ok);
    EXPECT_EQ(t, "a/b");
}

TEST(FreeReader, WordWhereANumberIsExpected) {
    const char* bad[] = {"abc", "2.5", "1e3x", "'7'", "99999999999"};
    for (const char* text : bad) {
        FreeReader r;
        r.open_text(std::string(text) + "\n", "defaults");
        std::int32_t v = 0;
        EXPECT_EQ(r.read({item(v)}), ReadStatus::BadItem) << text;
        EXPECT_NE(r.error_text().find("line 1"), std::string::npos);
    }
}

TEST(FreeReader, RealNotations) {
    struct Case {
        const char* text;
        double v;
    };
    const Case cases[] = {{"1.", 1.0}, {".5", 0.5}, {"-2.5E-3", -2.5e-3}, {"1.5D2", 150.0}, {"+3", 3.0}, {"42", 42.0}};
    for (const Case& c : cases) {
        double d = 0;
        EXPECT_TRUE(parse_double(c.text, d)) << c.text;
        EXPECT_EQ(d, c.v) << c.text;
    }
    // A 32-bit real is rounded once, directly from the text.
    float f = 0;
    ASSERT_TRUE(parse_float("0.1", f));
    EXPECT_EQ(f, 0.1f);
}

// Every number text gives the nearest 32-bit / 64-bit value, the one the C library's conversion
// gives: short plain decimals as well as long ones, exponents, signs, zeros and rounding ties.
TEST(FreeReader, RealsAreTheNearestValueOfTheirText) {
    std::vector<std::string> texts = {"0",         "-0",        "-0.000",    "0.1",         "1234567",
                                      "12345678",  "0.0000001", "9.999999",  "16777217",    "16777216.5",
                                      "3.4028235", "-273.15",   "1.000000001", "0.30000001", "2.5e-3",
                                      "8388609.5", "7.", ".25",   "0.00000000012", "123456.789012345678"};
    std::mt19937 rng(12345);
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(rng() % 17);
        const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
        std::string t = (rng() % 3 == 0) ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) t += '.';
            t += static_cast<char>('0' + rng() % 10);
        }
        texts.push_back(t);
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(rng() % 6), (static_cast<double>(rng()) - 2.1e9) / 1e5);
        texts.emplace_back(buf);
    }
    for (const std::string& t : texts) {
        float f = -1.0f;
        double d = -1.0;
        ASSERT_TRUE(parse_float(t, f)) << t;
        ASSERT_TRUE(parse_double(t, d)) << t;
        const float want_f = std::strtof(t.c_str(), nullptr);
        const double want_d = std::strtod(t.c_str(), nullptr);
        ASSERT_EQ(std::signbit(f), std::signbit(want_f)) << t;
        ASSERT_EQ(f, want_f) << t;
        ASSERT_EQ(std::signbit(d), std::signbit(want_d)) << t;
        ASSERT_EQ(d, want_d) << t;
    }
    // Texts that look almost like plain decimals are still refused.
    for (const char* bad : {"-", ".", "1.2.3", "--1", "1-", "1 2", "0x10", "1e", ""}) {
        float f = 0;
        EXPECT_FALSE(parse_float(bad, f)) << bad;
    }
}

// A valid number token that is not a finite value of its type never reaches the model: NaN,
// infinities and magnitudes beyond the type are refused, with a message that says so; values at
// the edges of the range keep their exact values.
TEST(FreeReader, NonFiniteAndOutOfRangeValuesAreRefused) {
    for (const char* bad : {"nan", "NaN", "-nan", "inf", "-inf", "Infinity", "-INFINITY", "1e39", "-1e39",
                            "3.5e38", "1D39", "1e400"}) {
        float f = 7.0f;
        EXPECT_FALSE(parse_float(bad, f)) << bad;
        EXPECT_EQ(f, 7.0f) << bad;
        FreeReader r;
        r.open_text(std::string("1.5 ") + bad + "\n", "input/temperature.txt");
        float v[2] = {};
        EXPECT_EQ(r.read_floats(v, 2), ReadStatus::BadItem) << bad;
        EXPECT_NE(r.error_text().find("line 1, value 2: '" + std::string(bad) + "' is not a finite number"),
                  std::string::npos)
            << r.error_text();
        EXPECT_EQ(r.bad_item(), bad);
        EXPECT_EQ(r.item_error(), "'" + std::string(bad) + "' is not a finite number within the range of its value");
        EXPECT_EQ(r.items_read(), 1);
    }
    {
        // A read of one item names no position.
        FreeReader one;
        one.open_text("\n1e39\n", "console input");
        float f = 0.0f;
        EXPECT_EQ(one.read({item(f)}), ReadStatus::BadItem);
        EXPECT_EQ(one.error_text(), "line 2: '1e39' is not a finite number within the range of its value");
    }
    for (const char* bad : {"nan", "inf", "1e309", "-1e400"}) {
        double d = 7.0;
        EXPECT_FALSE(parse_double(bad, d)) << bad;
    }
    struct Kept {
        const char* text;
        float v;
    };
    const Kept kept[] = {{"3.4028234e38", 3.4028234e38f}, {"-3.4028234e38", -3.4028234e38f},
                         {"1.17549435e-38", 1.17549435e-38f}, {"1e-50", 0.0f}, {"-999", -999.0f},
                         {"-0.01", -0.01f}, {"1e38", 1e38f}};
    for (const Kept& k : kept) {
        float f = 7.0f;
        EXPECT_TRUE(parse_float(k.text, f)) << k.text;
        EXPECT_EQ(f, k.v) << k.text;
    }
    // A word stays "not a number".
    FreeReader r;
    r.open_text("abc\n", "t");
    float f = 0;
    EXPECT_EQ(r.read({item(f)}), ReadStatus::BadItem);
    EXPECT_NE(r.error_text().find("cannot be read as a number"), std::string::npos);
}

// A whole number beyond the range of the 32-bit integer asked for is said to be out of range, in
// words parallel to those of a real beyond its range; any other item that is no 32-bit integer
// keeps its words (a fraction or an exponent form is no whole number, a real beyond the range of
// a real is no finite number). The same token where a real is asked for is a real.
TEST(FreeReader, WholeNumbersBeyondTheirRangeAreSaidToBeOutOfRange) {
    const std::string whole = "is not a whole number within the range of its value";
    const std::string finite = "is not a finite number within the range of its value";
    const std::string no_number = "cannot be read as a number";
    struct Case {
        const char* token;
        std::string words;  // for an integer item; empty: read
        std::int32_t value = 0;
    };
    const Case cases[] = {
        {"2147483647", "", 2147483647},
        {"-2147483648", "", -2147483647 - 1},
        {"+2147483647", "", 2147483647},
        {"2147483648", whole},
        {"-2147483649", whole},
        {"+2147483648", whole},
        {"99999999999999999999999999", whole},
        {"1.5", no_number},
        {"1e3", no_number},
        {"2147483648.0", no_number},
        {"3e9", no_number},
        {"1e39", finite},
        {"nan", finite},
        {"abc", no_number},
        {"2147483648x", no_number},
    };
    for (const Case& c : cases) {
        // One integer item, and the year of a dated record (five integers, then a real).
        FreeReader one;
        one.open_text(std::string(c.token) + "\n", "input/defaults.txt");
        std::int32_t v = 7;
        const ReadStatus st = one.read({item(v)});
        FreeReader record;
        record.open_text(std::string(c.token) + " 10 1 0 0 2.5\n", "input/q.txt");
        std::int32_t date[5] = {};
        float q = 0.0f;
        const ReadStatus rs = record.read_record(date, 5, &q, 1);
        if (c.words.empty()) {
            EXPECT_EQ(st, ReadStatus::Ok) << c.token;
            EXPECT_EQ(v, c.value) << c.token;
            EXPECT_EQ(rs, ReadStatus::Ok) << c.token;
            EXPECT_EQ(date[0], c.value) << c.token;
            continue;
        }
        EXPECT_EQ(st, ReadStatus::BadItem) << c.token;
        EXPECT_EQ(one.error_text(), "line 1: '" + std::string(c.token) + "' " + c.words) << c.token;
        EXPECT_EQ(rs, ReadStatus::BadItem) << c.token;
        EXPECT_EQ(record.error_text(), "line 1, value 1: '" + std::string(c.token) + "' " + c.words) << c.token;
    }
    // Quoted, the digits are text, no whole number: as any quoted text where a number is asked for.
    FreeReader quoted;
    quoted.open_text("'2147483648'\n", "input/defaults.txt");
    std::int32_t v = 0;
    ASSERT_EQ(quoted.read({item(v)}), ReadStatus::BadItem);
    EXPECT_EQ(quoted.error_text(), "line 1: '2147483648' " + no_number);
    // Where a real is asked for, a whole number beyond the 32-bit integers is a real like any other.
    FreeReader reals;
    reals.open_text("2147483648 -99999999999\n", "input/prec.txt");
    float f[2] = {};
    ASSERT_EQ(reals.read_floats(f, 2), ReadStatus::Ok) << reals.error_text();
    EXPECT_EQ(f[0], 2147483648.0f);
    EXPECT_EQ(f[1], -99999999999.0f);
    // In a record, the words follow the item: the real of a record is a real.
    FreeReader record;
    record.open_text("2000 10 1 0 2147483648 1e39\n", "input/q.txt");
    std::int32_t date[5] = {};
    float q = 0.0f;
    ASSERT_EQ(record.read_record(date, 5, &q, 1), ReadStatus::BadItem);
    EXPECT_EQ(record.item_error(), "'2147483648' " + whole);
    record.open_text("2000 10 1 0 0 2147483648\n", "input/q.txt");
    ASSERT_EQ(record.read_record(date, 5, &q, 1), ReadStatus::Ok) << record.error_text();
    EXPECT_EQ(q, 2147483648.0f);
}

// A 64-bit value fits a 32-bit real when its nearest 32-bit value is finite: the largest 32-bit
// magnitude 2^128 - 2^104 and everything below the midpoint 2^128 - 2^103 = 3.4028235677973366e38
// between it and 2^128; tiny values become 0.
TEST(FreeReader, ValuesThatHoldAsA32BitReal) {
    struct Case {
        double v;
        bool holds;
    };
    const double largest = std::ldexp(1.0, 128) - std::ldexp(1.0, 104);
    const double midpoint = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const Case cases[] = {
        {0.0, true},           {-999.0, true},       {largest, true},      {-largest, true},
        {3.40282356e38, true}, {std::nextafter(midpoint, 0.0), true},     {midpoint, false},
        {-midpoint, false},    {3.4028236e38, false}, {-1e39, false},      {1e39, false},
        {-1e300, false},       {1.7976931348623157e308, false},          {1e-300, true},
        {-1e-45, true},
    };
    for (const Case& c : cases) EXPECT_EQ(holds_as_float(c.v), c.holds) << c.v;
}

// A key file's empty value line is seen before the reader passes over it; the next read still
// begins there.
TEST(FreeReader, BlankNextLine) {
    FreeReader r;
    r.open_text("KEY\n  , \t\nNEXT\nKEY2\nvalue\nLAST\n", "t");
    std::string word;
    ASSERT_EQ(r.read({item(word)}), ReadStatus::Ok);
    EXPECT_TRUE(r.next_line_is_blank());
    EXPECT_EQ(r.line_number(), 1);
    ASSERT_EQ(r.read({item(word)}), ReadStatus::Ok);
    EXPECT_EQ(word, "NEXT");
    ASSERT_EQ(r.read({item(word)}), ReadStatus::Ok);
    EXPECT_FALSE(r.next_line_is_blank());
    ASSERT_EQ(r.read({item(word)}), ReadStatus::Ok);
    EXPECT_EQ(word, "value");
    EXPECT_EQ(r.line_number(), 5);
    ASSERT_EQ(r.read({item(word)}), ReadStatus::Ok);
    EXPECT_FALSE(r.next_line_is_blank());  // no further line
}

TEST(FreeReader, FloatRecordIntoArray) {
    FreeReader r;
    r.open_text("1 2\n3,4\n", "t");
    float v[4] = {};
    ASSERT_EQ(r.read_floats(v, 4), ReadStatus::Ok);
    EXPECT_EQ(v[3], 4.0f);
    EXPECT_EQ(r.read_floats(v, 1), ReadStatus::EndOfInput);
}

TEST(FixedText, PadCutAndCompare) {
    FixedText<5> t("abcdefg");
    EXPECT_EQ(t.padded(), "abcde");
    t = "ab";
    EXPECT_EQ(t.padded(), "ab   ");
    EXPECT_EQ(t.trimmed(), "ab");
    EXPECT_TRUE(t == "ab  ");
}

// A file name as the free-form read takes it, uncut: unquoted it ends at a separator or a slash,
// quoted it keeps its slashes; a line whose first item is an unquoted slash gives none. A quote
// that the line does not close is told (a doubled quote is a quote of the text, not its end), and
// so is an unquoted item that a slash cut short.
TEST(FreeReader, FirstItemAsWritten) {
    struct Case {
        std::string line;
        std::string item;
        bool quote_left_open = false;
        bool cut_at_slash = false;
    };
    const Case cases[] = {
        {"", ""},
        {" \t, ", ""},
        {"a/b.txt", "a", false, true},
        {"  a/b.txt rest of the line", "a", false, true},
        {"./x.txt", ".", false, true},
        {"../x.txt", "..", false, true},
        {". /x.txt", "."},
        {".", "."},
        {"'./x.txt'", "./x.txt"},
        {"a,/b.txt", "a"},
        {"'a/b.txt' rest", "a/b.txt"},
        {"Q:obs.txt", "Q:obs.txt"},
        {"/x.txt", ""},
        {" \t/", ""},
        {",,x.txt,y.txt", "x.txt"},
        {"\tname.txt\t", "name.txt"},
        {"\r\r", ""},
        {"\r,\rname.txt\rmore", "name.txt"},
        {"\r'a\rb.txt'\r", "a\rb.txt"},
        {"'my file.txt' more", "my file.txt"},
        {"\"q/r.txt\",x", "q/r.txt"},
        {"'it''s.txt'", "it's.txt"},
        {"''", ""},
        {"\"'x.txt\"", "'x.txt"},
        {"'unclosed name", "unclosed name", true},
        {" \t\"unclosed 'name'", "unclosed 'name'", true},
        {"'it''", "it'", true},
        {"'", "", true},
        {"it's.txt 'x", "it's.txt"},
        {"/", ""},
        {std::string("n\0l.txt x", 9), std::string("n\0l.txt", 7)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(talven::first_item_as_written(c.line), c.item) << c.line;
        EXPECT_EQ(talven::first_item_quote_left_open(c.line), c.quote_left_open) << c.line;
        EXPECT_EQ(talven::first_item_cut_at_slash(c.line), c.cut_at_slash) << c.line;
    }
}
