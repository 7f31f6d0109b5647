// The end of the program after files that could not be written: each is named once in a closing
// line on standard error, and the normal end then exits with status 1.
#include <gtest/gtest.h>

#include "control/stop.hpp"

using namespace talven;

TEST(StopProgram, FilesNotWrittenTurnTheNormalEndIntoStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stop_program(0), ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(
        {
            record_file_not_written("output/Pareto.txt");
            record_file_not_written("output/sceout.txt");
            record_file_not_written("output/Pareto.txt");
            stop_program(0);
        },
        ::testing::ExitedWithCode(1),
        "^ERROR: the file \"output/Pareto.txt\" could not be written; the program ends with exit status 1.\n"
        "ERROR: the file \"output/sceout.txt\" could not be written; the program ends with exit status 1.\n$");
    // An error stop names them too.
    EXPECT_EXIT(
        {
            record_file_not_written("output/Pareto.txt");
            stop_with_message("ERROR: something else");
        },
        ::testing::ExitedWithCode(1), "^ERROR: something else\nERROR: the file \"output/Pareto.txt\" could not be written");
}
