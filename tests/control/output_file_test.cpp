// The result-file type checks a write to its end: a failure that shows only at the close (a small
// file on a full disk) runs the owner's failure action, naming the system's reason; a file of
// whole lines flushed beyond the file-size limit is cut back to its last whole line; after a
// failed write nothing more goes into a file; the stop names every file whose write failed; and
// the step files are opened together, none emptied unless all can be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "basin/basin_test_support.hpp"
#include "control/child_process.hpp"
#include "control/output_file.hpp"
#include "control/stop.hpp"
#include "e2e/run_program.hpp"

using namespace talven;

TEST(OutputFile, FailureAtTheCloseRunsTheOwnersAction) {
    // The child is a fork at the statement, in the same scratch folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    talven::testing::WorkingFolder folder("output-file-close");
    const std::string path = "output/full.txt";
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
        ::testing::ExitedWithCode(1), "^ERROR: cannot write the result file \"" + path + "\": File too large\n$");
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
        ::testing::ExitedWithCode(1), "^ERROR: cannot write the result file \"" + path + "\": File too large\n$");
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
}

TEST(OutputFile, WrittenFileClosesWithoutReport) {
    talven::testing::WorkingFolder folder("output-file");
    const std::string path = "output/small.txt";
    OutputFile file;
    ASSERT_TRUE(file.open(path, true, record_write_failure));
    file.line("a");
    file.line("bc");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(talven::testing::read_file(path), "a\r\nbc\r\n");
}

// Lines of 10 bytes under a file-size limit of 45 bytes, handed over two at a time: the third pair
// reaches the limit after 5 of its 20 bytes; those 5 bytes are cut off again.
// The limit is set in a child process of its own, which ends with 10 + the number of the pair
// whose flush failed.
TEST(OutputFile, FlushOfWholeLinesBeyondTheFileSizeLimitLeavesWholeLines) {
    talven::testing::WorkingFolder folder("output-file-limit");
    const std::string path = "output/monitor.txt";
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
}

using talven::test::in_child;

// A write fails (the file-size limit of 1000 bytes reached inside a line of 70 000 bytes, more
// than the buffer holds, so it is handed over at once) and the limit is lifted again, as space
// comes free on a disk: the later lines, handed over by the close, write nothing more, so the
// file ends where its write failed, 1000 bytes of the first line, with no later line spliced on.
TEST(OutputFile, NothingGoesIntoAFileAfterItsWriteFailed) {
    talven::testing::WorkingFolder folder("output-file-latch");
    const std::string path = "output/series.txt";
    const std::string FIRST(70000, 'a');
    const int status = in_child([&] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        const rlimit small{1000, limit.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(2);
        OutputFile file;
        if (!file.open(path, false, record_write_failure)) std::_Exit(3);
        file.line(FIRST);
        if (file.good()) std::_Exit(4);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        for (int k = 0; k < 10; ++k) file.line("a later line");
        std::_Exit(file.close() ? 6 : 0);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(talven::testing::read_file(path), std::string(1000, 'a'));
}

// Two step files whose buffered lines exceed the file-size limit and a stop: the stop hands both
// over, each fails, and each is named with the reason, in the order of the failures; each ends at
// the limit, where its write failed.
TEST(OutputFile, TheStopNamesEveryFileWhoseWriteFailed) {
    GTEST_FLAG_SET(death_test_style, "fast");
    talven::testing::WorkingFolder folder("output-file-stop");
    const std::string first = "output/first.txt";
    const std::string second = "output/second.txt";
    const std::string written = "output/written.txt";
    const auto fill_and_stop = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0) std::_Exit(4);
        OutputFile a;
        OutputFile b;
        OutputFile c;
        if (!a.open(first) || !b.open(second) || !c.open(written)) std::_Exit(2);
        a.line(std::string(1100, 'a'));
        c.line("a line within the limit");
        b.line(std::string(1100, 'b'));
        stop_program(0);
    };
    EXPECT_EXIT(fill_and_stop(), ::testing::ExitedWithCode(1),
        "^ERROR: cannot write the result file \"" + first + "\": File too large\n" +
            "ERROR: cannot write the result file \"" + second + "\": File too large\n$");
    EXPECT_EQ(talven::testing::read_file(first), std::string(1000, 'a'));
    EXPECT_EQ(talven::testing::read_file(second), std::string(1000, 'b'));
    EXPECT_EQ(talven::testing::read_file(written), "a line within the limit\n");
}

// The refusal of a result file gives the system's reason, except where a line of its own has said
// what stands under the name (a link, a named pipe, device or socket, what is left under a
// temporary name) and for a link on its way that leads out, which the program names itself.
TEST(OutputFile, RefusalGivesTheSystemsReason) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        int why;
        const char* text;
    } cases[] = {{EMFILE, ": Too many open files"}, {EACCES, ": Permission denied"}, {ENOSPC, ": No space left on device"},
                 {EISDIR, ": Is a directory"}, {ELOOP, ""}, {ENXIO, ""}, {EEXIST, ""}, {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(refusal_reason(c.why), c.text) << c.why;
    // A link on the way out of the folder the file must stay in, in the program's words (the link
    // itself is named where the way holds it still: ResultPath.ARefusedWayNamesTheLinkAndItsTarget).
    EXPECT_EQ(refusal_reason(EXDEV, "./output//grid/SWE/SWE_198010010000.asc"), ": a link on its way leads out of output/");
    EXPECT_EQ(refusal_reason(EXDEV, "grids/grid/SWE/SWE_198010010000.asc"),
              ": a link on its way leads out of the working folder");
    EXPECT_EXIT(
        {
            errno = EMFILE;
            stop_on_write_failure("output/TALVEN.plus");
        },
        ::testing::ExitedWithCode(1), "^ERROR: cannot write the result file \"output/TALVEN.plus\": Too many open files\n$");
}

// The step files are opened together: when one cannot be opened (a folder in its place, the limit
// of open files reached at the third), none is emptied and none is made; when all can, all are
// emptied (a new one made) and OutputFile::open takes the file opened for its path.
TEST(OutputFile, StepFilesAreOpenedTogetherOrNoneIsEmptied) {
    talven::testing::WorkingFolder working("output-file-step-files");
    const std::string earlier1 = "output/TALVEN.prec";
    const std::string earlier2 = "output/TALVEN.plus";
    const std::string fresh = "output/var_MET.txt";
    const std::string folder = "output/var_glac.txt";
    std::filesystem::create_directory(folder);
    constexpr const char* EARLIER = "earlier run\n";
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        // The limit of open files: the lowest free descriptor + this (0: none). Each open also holds
        // the descriptor of output/ while it opens the file (no folder is locked in the test, so
        // output/ is opened for each), so one more than the files held.
        int open_limit_above_lowest;
        int why;                      // errno of the refusal (0: all opened)
        std::string failed;
    };
    const Case cases[] = {
        {"a folder in the place of the last", {earlier1, fresh, earlier2, folder}, 0, EISDIR, folder},
        {"too many open files at the third", {earlier1, fresh, earlier2}, 3, EMFILE, earlier2},
        // No descriptor is left for OutputFile::open but the one opened for its path.
        {"all can be opened", {earlier1, earlier2, fresh}, 4, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        talven::testing::write_file(earlier1, EARLIER);
        talven::testing::write_file(earlier2, EARLIER);
        std::filesystem::remove(fresh);
        const int status = in_child([&] {
            if (c.open_limit_above_lowest > 0) {
                const int lowest = ::dup(0);
                ::close(lowest);
                rlimit limit{};
                if (lowest < 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
                limit.rlim_cur = static_cast<rlim_t>(lowest + c.open_limit_above_lowest);
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
            }
            std::string failed;
            if (!open_step_files(c.paths, failed)) std::_Exit(errno == c.why && failed == c.failed ? 10 : 11);
            OutputFile file;
            if (!file.open(earlier1)) std::_Exit(3);
            file.line("this run");
            std::_Exit(file.close() ? 0 : 4);
        });
        if (c.why != 0) {
            EXPECT_EQ(status, 10);
            EXPECT_EQ(talven::testing::read_file(earlier1), EARLIER);
            EXPECT_EQ(talven::testing::read_file(earlier2), EARLIER);
            EXPECT_FALSE(std::filesystem::exists(fresh));
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(talven::testing::read_file(earlier1), "this run\n");
            EXPECT_EQ(talven::testing::read_file(earlier2), "");
            EXPECT_EQ(talven::testing::read_file(fresh), "");
        }
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

namespace {

// The cut of a step file that fails with an input/output error at the call numbered fail_at.
int truncate_calls = 0;
int fail_at = 0;
int failing_truncate(int fd, off_t length) {
    if (++truncate_calls == fail_at) {
        errno = EIO;
        return -1;
    }
    return ::ftruncate(fd, length);
}

}  // namespace

// Where every step file is emptied, a stop before the first step is written names those that held
// something of an earlier run (not a file the run made, nor one that was empty), as a stop does
// where the emptying fails halfway; where none held anything, the note names none.
TEST(OutputFile, StepFilesEmptiedAreNamedByAStopBeforeTheFirstStep) {
    talven::testing::WorkingFolder working("output-file-step-files-emptied");
    const std::string earlier1 = "output/TALVEN.prec";
    const std::string empty = "output/TALVEN.plus";
    const std::string earlier2 = "output/var_MET.txt";
    const std::string fresh = "output/var_glac.txt";
    const std::string none = "NOTE: the result files in output/ hold no time step of this run";
    struct Case {
        const char* what;
        bool earlier_run;  // earlier1 and earlier2 hold what an earlier run wrote
        std::string note;
    };
    const Case cases[] = {
        {"files of an earlier run", true,
         none + "; \"" + earlier1 + "\" and \"" + earlier2 +
             "\" were emptied before the failure and no longer hold what an earlier run wrote."},
        {"no file held anything", false, none + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        talven::testing::write_file(earlier1, c.earlier_run ? "earlier run\n" : "");
        talven::testing::write_file(empty, "");
        talven::testing::write_file(earlier2, c.earlier_run ? "earlier run\n" : "");
        std::filesystem::remove(fresh);
        const int status = in_child([&] {
            set_step_outputs_in_progress(true);
            std::string failed;
            if (!open_step_files({earlier1, empty, fresh, earlier2}, failed)) std::_Exit(2);
            const std::string note = partial_results_note();
            if (note != c.note) {
                std::fprintf(stderr, "note \"%s\"\n", note.c_str());
                std::_Exit(11);
            }
            std::_Exit(10);
        });
        EXPECT_EQ(status, 10);
        for (const std::string& path : {earlier1, empty, fresh, earlier2})
            EXPECT_EQ(talven::testing::read_file(path), "") << path;
    }
}

// A step file that the system cannot cut is named (the path is copied before the files opened are
// given up), the files made are removed, and where the system cuts every file to its length first
// (calls 1 to 3) no file of the earlier run is emptied; where it then fails to empty one (calls 4
// to 6), those emptied before it that held something are named in the note of the stop.
TEST(OutputFile, AStepFileThatCannotBeEmptiedIsNamedAndNoEarlierFileEmptiedBeforeIt) {
    talven::testing::WorkingFolder working("output-file-step-files-cut");
    const std::string earlier1 = "output/TALVEN.prec_earlier_run_of_the_basin";
    const std::string earlier2 = "output/TALVEN.plus_earlier_run_of_the_basin";
    const std::string fresh = "output/var_MET.txt_made_by_this_run_of_the_basin";
    constexpr const char* EARLIER = "earlier run\n";
    const std::string none = "NOTE: the result files in output/ hold no time step of this run";
    struct Case {
        int fail_at;
        std::string failed;
        std::vector<std::string> emptied;  // files of the earlier run emptied
        std::string note;
    };
    const Case cases[] = {
        {1, earlier1, {}, none + "."},
        {2, earlier2, {}, none + "."},
        {3, fresh, {}, none + "."},
        {4, earlier1, {}, none + "."},
        {5, earlier2, {earlier1}, none + "; \"" + earlier1 +
                                      "\" was emptied before the failure and no longer holds what an earlier run wrote."},
        {6, fresh, {earlier1, earlier2}, none + "; \"" + earlier1 + "\" and \"" + earlier2 +
                                             "\" were emptied before the failure and no longer hold what an earlier run "
                                             "wrote."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail_at);
        talven::testing::write_file(earlier1, EARLIER);
        talven::testing::write_file(earlier2, EARLIER);
        std::filesystem::remove(fresh);
        const int status = in_child([&] {
            set_step_outputs_in_progress(true);
            fail_at = c.fail_at;
            set_truncate_call(failing_truncate);
            std::string failed;
            if (open_step_files({earlier1, earlier2, fresh}, failed)) std::_Exit(2);
            const int why = errno;
            const std::string note = partial_results_note();
            if (why != EIO || failed != c.failed || note != c.note) {
                std::fprintf(stderr, "errno %d, failed \"%s\", note \"%s\"\n", why, failed.c_str(), note.c_str());
                std::_Exit(11);
            }
            std::_Exit(10);
        });
        EXPECT_EQ(status, 10);
        for (const std::string& path : {earlier1, earlier2}) {
            const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), path) != c.emptied.end();
            EXPECT_EQ(talven::testing::read_file(path), emptied ? "" : EARLIER) << path;
        }
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
}
