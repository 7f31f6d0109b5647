/*
 * Checks the text writers of control/format.hpp through the string wrappers of format_text.hpp,
 * each test comparing one formatted value with its expected characters. The free-form tables fix
 * the field widths of reals (15) and integers (12). The fixed layouts cover integer, zero-padded,
 * fixed-point and exponent fields, where a value too wide for its field becomes asterisks. Values
 * that are no number or infinite must give the same words in every writer, and elapsed_minutes
 * feeds the free-form real writer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "control/format.hpp"
#include "control/format_text.hpp"
#include "control/platform.hpp"

using namespace talven;

// In these cases a real from 0.1 to below 1.0e7 goes out in fixed point, while zero and anything
// outside that range take the exponent form, always 15 characters wide.
TEST(FreeFormReal, TableOfCases) {
    struct Case {
        float v;
        const char* text;
    };
    const Case cases[] = {
        {2.5f, "   2.500000    "},
        {5.0f / 60.0f, "  8.3333336E-02"},  // 5 s elapsed: below 0.1, exponent form
        {0.0f, "  0.0000000E+00"},
        {1234567.0f, "   1234567.    "},
        {1.0e7f, "  1.0000000E+07"},
        {-2.5f, "  -2.500000    "},
        {0.1f, "  0.1000000    "},
        {20.0f, "   20.00000    "},
        {-1.5e-3f, " -1.5000000E-03"},
        {std::numeric_limits<float>::quiet_NaN(), "            NaN"},
        {std::numeric_limits<float>::infinity(), "       Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(fmt::free_real(c.v), c.text) << c.v;
}

TEST(FreeFormInteger, RightAlignedInTwelve) {
    EXPECT_EQ(fmt::free_int(7), "           7");
    // The lowest 32-bit integer is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit an int; its 11 characters still fit the field of 12.
    EXPECT_EQ(fmt::free_int(-2147483647 - 1), " -2147483648");
}

TEST(FixedLayouts, IntegerFields) {
    EXPECT_EQ(fmt::i(42, 6), "    42");
    EXPECT_EQ(fmt::i(-99999, 6), "-99999");
    // 1000000 has seven digits and -100000 has six plus a sign, one more than the width of 6, so
    // both fields are filled with asterisks.
    EXPECT_EQ(fmt::i(1000000, 6), "******");
    EXPECT_EQ(fmt::i(-100000, 6), "******");
    // put_im pads with zeros to at least m digits and right-aligns the result in w: 5 with m = 2
    // becomes "05", then three blanks bring it to width 5.
    EXPECT_EQ(fmt::im(7, 2, 2), "07");
    EXPECT_EQ(fmt::im(3, 4, 4), "0003");
    EXPECT_EQ(fmt::im(12345, 4, 4), "****");
    EXPECT_EQ(fmt::im(5, 5, 2), "   05");
}

TEST(FixedLayouts, RealFields) {
    struct Case {
        double v;
        int w, d;
        const char* text;
    };
    // 999999.9996 rounds to 1000000.000, eleven characters for a width of 10, so the field is
    // asterisks; 999999.9994 rounds down and fills the field exactly.
    const Case cases[] = {
        {1.0, 10, 3, "     1.000"},
        {-0.5, 10, 3, "    -0.500"},
        {0.25, 6, 2, "  0.25"},
        {999999.9994, 10, 3, "999999.999"},
        {999999.9996, 10, 3, "**********"},
        {-99999.9996, 10, 3, "**********"},
        {-0.0004, 8, 3, "  -0.000"},  // a negative value keeps its sign when it rounds to zero
        {-0.0, 8, 3, "   0.000"},     // a negative zero is a zero
        {0.5, 5, 4, "*****"},         // the leading zero does not fit
        {std::nan(""), 8, 3, "     NaN"},
        {-std::numeric_limits<double>::infinity(), 10, 3, " -Infinity"},
        {std::numeric_limits<double>::infinity(), 5, 1, "*****"},
    };
    for (const Case& c : cases) EXPECT_EQ(fmt::f(c.v, c.w, c.d), c.text) << c.v;
}

TEST(FixedLayouts, ExponentField) {
    EXPECT_EQ(fmt::e(1234.6, 12, 4), "  0.1235E+04");
    EXPECT_EQ(fmt::e(-0.000123, 12, 3), "  -0.123E-03");
    EXPECT_EQ(fmt::e(0.0, 10, 3), " 0.000E+00");
}

// Every formatter writes a value that is no number as "NaN" and an infinite one as "Infinity" or
// "-Infinity": the fixed layouts right-aligned in their field (asterisks when it is too narrow),
// the texts of messages alone.
TEST(SpecialValues, EveryFormatterWritesTheSameTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        const char* alone;
        const char* in_twelve;
    };
    const Case cases[] = {
        {std::nan(""), "NaN", "         NaN"},
        {inf, "Infinity", "    Infinity"},
        {-inf, "-Infinity", "   -Infinity"},
    };
    // Each special value goes through the three fixed layouts at width 12, right-aligned, and
    // through the put_ writers that append the words alone.
    for (const Case& c : cases) {
        EXPECT_EQ(fmt::f(c.v, 12, 3), c.in_twelve) << c.alone;
        EXPECT_EQ(fmt::e(c.v, 12, 4), c.in_twelve) << c.alone;
        EXPECT_EQ(fmt::g(c.v, 12, 4), c.in_twelve) << c.alone;
        EXPECT_EQ(fmt::text_of([&](std::string& s) { fmt::put_f_min(s, c.v, 3); }), c.alone);
        EXPECT_EQ(fmt::text_of([&](std::string& s) { fmt::put_shortest(s, c.v); }), c.alone);
        EXPECT_EQ(fmt::text_of([&](std::string& s) { fmt::put_shortest_float(s, static_cast<float>(c.v)); }), c.alone);
    }
    // "-Infinity" takes 9 characters and "NaN" takes 3, one more than the widths of 8 and 2, so
    // both fields become asterisks.
    EXPECT_EQ(fmt::e(-inf, 8, 3), "********");
    EXPECT_EQ(fmt::g(std::nan(""), 2, 1), "**");
}

TEST(ElapsedMinutes, AcrossMidnightAndFreeForm) {
    // 23:50:00 to 00:10:00 of the next day: 1200 whole seconds.
    const long long start = 23 * 3600 + 50 * 60;
    // The end is counted past 86400 seconds instead of wrapping at midnight: 87000 - 85800 = 1200
    // seconds, which is 20 minutes; 150 seconds give 2.5.
    const long long end = 24 * 3600 + 10 * 60;
    EXPECT_EQ(fmt::free_real(elapsed_minutes(start, end)), "   20.00000    ");
    EXPECT_EQ(fmt::free_real(elapsed_minutes(0, 150)), "   2.500000    ");
}
