// Radiation table input/radmat.par: 12 records of 24 values, read afresh by every model run.
#include <gtest/gtest.h>

#include <string>

#include "control/indexed_array.hpp"
#include "forcing/radiation_table.hpp"
#include "forcing_support.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// Value of month m and hour slot h.
float radiation(int m, int h) { return static_cast<float>(m * 100 + h) + 0.25f; }

std::string row_values(int m, int from, int to) {
    std::string s;
    for (int h = from; h <= to; ++h) s += std::to_string(radiation(m, h)) + (h < to ? " " : "");
    return s;
}

}  // namespace

TEST(Radiation, TwelveRowsOfTwentyFourValues) {
    std::string one_line_rows;
    std::string split_rows;
    for (int m = 1; m <= 12; ++m) {
        one_line_rows += row_values(m, 1, 24) + "\n";
        split_rows += row_values(m, 1, 12) + "\n" + row_values(m, 13, 24) + ", 99 surplus\n";
    }
    one_line_rows += "a thirteenth line of text\n";
    for (const std::string& text : {one_line_rows, split_rows}) {
        enter_scratch("radmat");
        write_file("input/radmat.par", text);
        Array2<float> RADHO(Bounds{1, 12}, Bounds{1, 24});
        read_radiation_matrix(RADHO);
        for (int m = 1; m <= 12; ++m) {
            for (int h = 1; h <= 24; ++h) ASSERT_EQ(RADHO(m, h), radiation(m, h)) << m << " " << h;
        }
    }
}

TEST(Radiation, FailuresStopWithoutWaiting) {
    std::string eleven;
    for (int m = 1; m <= 11; ++m) eleven += row_values(m, 1, 24) + "\n";
    std::string letter = eleven + row_values(12, 1, 23) + " x\n";
    struct Case {
        const char* name;
        std::string text;
        bool file;           // false: no file at all
        std::string detail;  // the line after the one of the failure: what is wrong
    };
    const Case cases[] = {
        {"eleven-rows", eleven, true, " ERROR: \"input/radmat.par\" ends before record 12 is complete (12 records of 24 values)\n"},
        {"missing-file", "", false, " ERROR: \"input/radmat.par\" does not exist\n"},
        {"empty-file", "", true, " ERROR: \"input/radmat.par\" is empty\n"},
        {"letter", letter, true, " ERROR: line 12, value 24: 'x' cannot be read as a number\n"},
        {"slash", eleven + "1 2 3 /\n", true, " ERROR: record 12 of \"input/radmat.par\" is cut short by a slash in line 12\n"},
    };
    for (const Case& c : cases) {
        enter_scratch(std::string("radmat-") + c.name);
        if (c.file) write_file("input/radmat.par", c.text);
        Array2<float> RADHO(Bounds{1, 12}, Bounds{1, 24});
        // A wait for the Enter key would block here and end the test process by its alarm.
        EXPECT_EXIT(
            {
                console_to_stderr();
                console_input_that_never_answers();
                read_radiation_matrix(RADHO);
            },
            ::testing::ExitedWithCode(1), literal(" ERROR opening/reading input/radmat.par\n" + c.detail))
            << c.name;
        EXPECT_EQ(logged_error_number(), 12) << c.name;
    }
}
