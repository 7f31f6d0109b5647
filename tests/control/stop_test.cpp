// The end of the program after files that could not be written: each is named once in a closing
// line on standard error, and the normal end then exits with status 1. Two threads that stop at
// once: the first ends the process, the second waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "basin/basin_test_support.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "e2e/run_program.hpp"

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

// A file of the run's end (written after the last step) that failed: the note says that it could
// not be made where it was never opened (a folder in its place), or not written whole where its
// write failed; every other file is whole, the step files with every step.
TEST(StopProgram, TheNoteOnAFileOfTheRunsEndSaysWhatFailed) {
    allocate_model_arrays();
    NYEAR(49) = 2000, NMONTH(49) = 10, NDAY(49) = 3, NHOUR(49) = 0, NMINUTE(49) = 0;
    const std::string rest = "; every other file that this run has written is whole, the step files with every time "
                             "step up to step 49 (2000-10-03 00:00), and the files that the run writes after that one "
                             "are not written.";
    struct Case {
        void (*failed)(std::string_view path);
        const char* note;
    };
    const Case cases[] = {
        {note_step_file_not_opened, "NOTE: the result file \"output/00_avg_Year.txt\", written after the last time step, "
                                    "could not be made"},
        {note_step_file_not_written, "NOTE: the result file \"output/00_avg_Year.txt\", written after the last time "
                                     "step, could not be written whole"},
    };
    for (const Case& c : cases) {
        set_step_outputs_in_progress(true);
        note_step_outputs_written(49);
        note_step_files_complete(49);
        note_step_outputs_begin(49);
        c.failed("output/00_avg_Year.txt");
        EXPECT_EQ(partial_results_note(), c.note + rest);
    }
    set_step_outputs_in_progress(false);
}

namespace {
std::atomic<int> callers_at_the_end{0};
// The thread id of the second caller, set just before it calls the stop (0 before).
std::atomic<pid_t> second_caller{0};

// True while the thread `tid` of this process sleeps (state S in /proc/self/task/<tid>/stat, the
// letter after the parenthesis that closes the thread's name).
bool thread_sleeps(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}
}  // namespace

// A second thread that stops while the first is on its way out waits before it hands over the
// result files or writes the note, and never reaches the end. The first, at its end, waits until
// the second has called the stop and then either sleeps there (on its way to the end nothing but
// the first's hold on the stop makes it wait) or has reached the end too; only a minute without
// either ends the child as hung. The step outputs are set in progress again when the first is at
// its end, so a second caller that did not wait would also write a second note.
TEST(StopProgram, ASecondCallerWaitsWhileTheFirstEnds) {
    if (!std::filesystem::is_directory("/proc/self/task")) GTEST_SKIP() << "no /proc/self/task to see threads sleep";
    talven::testing::WorkingFolder folder("stop-second-caller");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (std::freopen("output/console.txt", "w", stdout) == nullptr) std::_Exit(2);
        set_stop_hook([](int) {
            if (callers_at_the_end.fetch_add(1) > 0) {
                console_flush();
                std::_Exit(3);
            }
            set_step_outputs_in_progress(true);
            pid_t second = 0;
            for (int k = 0; k < 60000; ++k) {
                if (second == 0) second = second_caller;
                if (callers_at_the_end != 1 || (second != 0 && thread_sleeps(second))) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            console_flush();
            std::_Exit(callers_at_the_end != 1 ? 3 : second != 0 && thread_sleeps(second) ? 0 : 5);
        });
        set_step_outputs_in_progress(true);
        std::thread first([] { stop_program(1); });
        while (callers_at_the_end == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::thread second([] {
            second_caller = static_cast<pid_t>(::syscall(SYS_gettid));
            stop_program(1);
        });
        first.join();
        std::_Exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string console = talven::testing::read_file("output/console.txt");
    const std::string note = "NOTE: the result files in output/ hold no time step of this run.";
    const std::size_t at = console.find(note);
    EXPECT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.find(note, at + 1), std::string::npos) << console;
}
