// tools/skip_reasons.sh (after the tests of make test): ctest shows a skipped test as "***Skipped"
// alone; the script gives the reason each skipped test printed, read from ctest's log of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

// One test's part of ctest's log as ctest and GoogleTest write it, around the test's own lines.
std::string logged_test(int number, const std::string& name, const std::string& lines) {
    const std::string n = std::to_string(number);
    return n + "/4 Testing: " + name + "\n" + n + "/4 Test: " + name +
           "\nCommand: \"/b/talven_tests\" \"--gtest_filter=" + name +
           "\"\nDirectory: /b\n\"" + name + "\" start time: Jan 01 10:00 UTC\nOutput:\n"
           "----------------------------------------------------------\nRunning main() from gmock_main.cc\n"
           "Note: Google Test filter = " + name + "\n[==========] Running 1 test from 1 test suite.\n"
           "[ RUN      ] " + name + "\n" + lines +
           "[==========] 1 test from 1 test suite ran. (0 ms total)\n<end of output>\nTest time =   0.01 sec\n"
           "----------------------------------------------------------\n";
}

TEST(SkipReasons, GivesTheReasonOfEachSkippedTestAndNothingForTheOthers) {
    const fs::path build = scratch_folder("skip-reasons");
    const std::string script = (fs::path(TALVEN_SOURCE_DIR) / "tools" / "skip_reasons.sh").string();

    // No ctest run yet in the folder: nothing, and no failure.
    const CommandResult none = run_command({"bash", script, build.string()}, {}, 60);
    EXPECT_EQ(none.status, 0) << none.output;
    EXPECT_EQ(none.output, "");

    write_file(build / "Testing" / "Temporary" / "LastTest.log",
               "Start testing: Jan 01 10:00 UTC\n----------------------------------------------------------\n" +
                   logged_test(1, "ExampleFolder.EveryFileIsWhatTheScriptWrites",
                               "/src/tests/tools/example_folder_test.cpp:45: Skipped\n"
                               "the data of the example catchment are not at \"/data\"; without them\n"
                               "  the example folder cannot be compared\n\n"
                               "[  SKIPPED ] ExampleFolder.EveryFileIsWhatTheScriptWrites (0 ms)\n") +
                   logged_test(2, "Reader.ReadsALine", "[       OK ] Reader.ReadsALine (1 ms)\n") +
                   logged_test(3, "Pinned.Team", "/src/tests/e2e/pinned_team_test.cpp:64: Skipped\n\n"
                                                 "[  SKIPPED ] Pinned.Team (0 ms)\n") +
                   logged_test(4, "Reader.Fails",
                               "/src/tests/x.cpp:9: Failure\nExpected equality\n[  FAILED  ] Reader.Fails (0 ms)\n") +
                   "End testing: Jan 01 10:01 UTC\n");
    const CommandResult r = run_command({"bash", script, build.string()}, {}, 60);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output,
              "skipped ExampleFolder.EveryFileIsWhatTheScriptWrites: the data of the example catchment are not at "
              "\"/data\"; without them the example folder cannot be compared\n"
              "skipped Pinned.Team: (no reason given)\n");
}

}  // namespace
}  // namespace talven::testing
