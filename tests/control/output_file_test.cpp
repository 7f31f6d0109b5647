// The result-file type checks a write to its end: a failure that shows only at the close (a small
// file on a full disk) runs the owner's failure action, and a file of whole lines flushed beyond
// the file-size limit is cut back to its last whole line.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "control/output_file.hpp"
#include "control/stop.hpp"
#include "e2e/run_program.hpp"

using namespace talven;

TEST(OutputFile, FailureAtTheCloseRunsTheOwnersAction) {
    // The child is a fork at the statement, in the same scratch folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto dir = talven::testing::scratch_folder("output-file-close");
    const std::string path = (dir / "full.txt").string();
    const std::string LINES(1100, 'x');
    // A disk that fills up: a file-size limit of 1000 bytes (above the message on standard error),
    // below the lines that stay in the buffer until the close and are refused there (a result
    // file is a regular file: no device stands in for the disk).
    const auto fill_disk = [] {
        const rlimit full{1000, 1000};
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0) std::_Exit(4);
    };
    EXPECT_EXIT(
        {
            fill_disk();
            OutputFile file;
            if (file.open(path)) file.line(LINES);
            file.close();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "^ERROR: cannot write the result file \"" + path + "\"\n$");
    // A file left open is closed, and checked, when it goes out of scope.
    EXPECT_EXIT(
        {
            fill_disk();
            {
                OutputFile file;
                if (file.open(path)) file.line(LINES);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "^ERROR: cannot write the result file \"" + path + "\"\n$");
    // A file the program can do without is recorded; the program goes on and ends with status 1.
    EXPECT_EXIT(
        {
            fill_disk();
            OutputFile file;
            if (!file.open(path, false, record_write_failure)) std::_Exit(2);
            file.line(LINES);
            if (file.close()) std::_Exit(3);
            stop_program(0);
        },
        ::testing::ExitedWithCode(1),
        "^ERROR: the file \"" + path + "\" could not be written; the program ends with exit status 1.\n$");
    std::filesystem::remove_all(dir);
}

TEST(OutputFile, WrittenFileClosesWithoutReport) {
    const auto dir = talven::testing::scratch_folder("output-file");
    const std::string path = (dir / "small.txt").string();
    OutputFile file;
    ASSERT_TRUE(file.open(path, true, record_write_failure));
    file.line("a");
    file.line("bc");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(talven::testing::read_file(path), "a\r\nbc\r\n");
    std::filesystem::remove_all(dir);
}

// Lines of 10 bytes under a file-size limit of 45 bytes, handed over two at a time: the third pair
// reaches the limit after 5 of its 20 bytes; those 5 bytes are cut off again.
// The limit is set in a child process of its own, which ends with 10 + the number of the pair
// whose flush failed.
TEST(OutputFile, FlushOfWholeLinesBeyondTheFileSizeLimitLeavesWholeLines) {
    const auto dir = talven::testing::scratch_folder("output-file-limit");
    const std::string path = (dir / "monitor.txt").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{45, 45};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        OutputFile file;
        if (!file.open(path, false, record_write_failure)) std::_Exit(3);
        for (int pair = 1; pair <= 3; ++pair) {
            file.line("123456789");
            file.line("123456789");
            if (!file.flush_whole_lines()) std::_Exit(10 + pair);
        }
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 13);
    EXPECT_EQ(talven::testing::read_file(path), "123456789\n123456789\n123456789\n123456789\n");
    std::filesystem::remove_all(dir);
}
