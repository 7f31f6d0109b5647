/*
 * Checks on captured console output that zero or negative blank-line counts print nothing, while
 * two blank lines come before the separator.
 */
#include <gtest/gtest.h>

#include "control/console.hpp"
#include "control/spacing_lines.hpp"

using namespace talven;

TEST(SpacingLines, BlankLinesAndSeparator) {
    console_capture_begin();
    write_blank_lines(0);
    // A negative count prints nothing, just as zero does.
    write_blank_lines(-3);
    write_blank_lines(2);
    write_separator_line();
    EXPECT_EQ(console_capture_end(), "\n\n -------------------------------------------------\n");
}
