// The end of the program after files that could not be written: each is named once in a closing
// line on standard error, and the normal end then exits with status 1. Two threads that stop at
// once: the first ends the process, the second waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "basin/basin_test_support.hpp"
#include "control/console.hpp"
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

namespace {
std::atomic<int> callers_at_the_end{0};
std::atomic<bool> second_stops{false};
}  // namespace

// A second thread that stops while the first is on its way out waits before it hands over the
// result files or writes the note, and never reaches the end: the first gives it two seconds
// after it has called the stop, far more than the few steps it would take to get there. The step
// outputs are set in progress again when the first is at its end, so a second caller that did not
// wait would also write a second note.
TEST(StopProgram, ASecondCallerWaitsWhileTheFirstEnds) {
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
            while (!second_stops) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int k = 0; k < 2000 && callers_at_the_end == 1; ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            console_flush();
            std::_Exit(callers_at_the_end == 1 ? 0 : 3);
        });
        set_step_outputs_in_progress(true);
        std::thread first([] { stop_program(1); });
        while (callers_at_the_end == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::thread second([] {
            second_stops = true;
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
