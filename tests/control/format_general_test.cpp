#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "control/format.hpp"
#include "control/format_text.hpp"

using namespace talven;

// G10.3: fixed point with three significant digits and four trailing blanks for magnitudes (after
// rounding to three digits) from 0.1 to below 1000, zero as "0.00", else the exponent form.
TEST(GeneralFormat, TableOfCases) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {0.5, " 0.500    "},
        {3.0, "  3.00    "},
        {-3.8628, " -3.86    "},
        {12.345, "  12.3    "},
        {100.0, "  100.    "},
        {999.4, "  999.    "},
        {999.6, " 0.100E+04"},  // rounds to 1000: exponent form
        {0.09996, " 0.100    "},  // rounds to 0.100: fixed point
        {0.0999, " 0.999E-01"},
        {0.0, "  0.00    "},
        {-0.5, "-0.500    "},
        {1876.0, " 0.188E+04"},
        {-1234.0, "-0.123E+04"},
        {8.67e-4, " 0.867E-03"},
        {std::numeric_limits<double>::quiet_NaN(), "       NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(fmt::g(c.v, 10, 3), c.text) << c.v;
}
