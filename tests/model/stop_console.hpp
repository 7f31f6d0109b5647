#pragma once
// Console of a death-test child: standard output goes to a file the parent reads afterwards,
// standard input comes from a pipe that holds the given text and is either closed after it (end
// of input) or kept open, so that a wait for the Enter key blocks; the child then ends by
// WAITING_FOR_INPUT_SIGNAL, and a child that hangs anywhere else by SIGALRM.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "control/console.hpp"
#include "e2e/run_program.hpp"

namespace talven::test {

// A scratch folder shared by a death test and its child: the child starts the test program anew
// and runs the test body again, so the parent hands the folder on through the environment.
inline std::filesystem::path death_test_folder(const std::string& name) {
    const std::string key = "TALVEN_DEATH_TEST_FOLDER_" + name;
    const bool death_test_child = !GTEST_FLAG_GET(internal_run_death_test).empty();
    if (const char* parents = std::getenv(key.c_str()); death_test_child && parents != nullptr) return parents;
    const auto dir = talven::testing::scratch_folder(name);
    ::setenv(key.c_str(), dir.c_str(), 1);
    return dir;
}

// Seconds after which a death-test child is taken to hang and ended by SIGALRM. The guard only
// catches a hang: a slow or busy machine never comes near it.
inline constexpr unsigned HANG_GUARD_SECONDS = 120;

// The signal that ends a child found waiting for console input: a signal of its own, apart from
// the hang guard's SIGALRM, so that a test expecting the wait fails for a child that hangs
// elsewhere.
inline constexpr int WAITING_FOR_INPUT_SIGNAL = SIGUSR1;

// Ends the process by WAITING_FOR_INPUT_SIGNAL as soon as one of its threads sleeps in a read of
// standard input (with the input held open and nothing left in it, that read never returns: a
// wait for the Enter key or for an answer). The current system call of each thread is seen in
// /proc; where it cannot be read, the hang guard ends the process instead.
inline void end_when_waiting_for_input() {
    std::thread([] {
        const std::string read_of_input = std::to_string(SYS_read) + " 0x0 ";
        for (;;) {
            std::error_code ec;
            for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
                std::ifstream in(task.path() / "syscall");
                std::string call;
                // A running thread shows "running"; only a sleeping one shows its call.
                if (std::getline(in, call) && call.rfind(read_of_input, 0) == 0)
                    ::kill(::getpid(), WAITING_FOR_INPUT_SIGNAL);
            }
            if (ec) return;
            ::usleep(10000);
        }
    }).detach();
}

// Call it inside the death-test statement after the set-up of the case, right before the code
// under test: the hang guard starts here.
inline void child_console(const std::string& stdout_path, const char* input, bool keep_input_open,
                          unsigned alarm_seconds = HANG_GUARD_SECONDS) {
    if (!std::freopen(stdout_path.c_str(), "w", stdout)) std::_Exit(97);
    int fds[2];
    if (::pipe(fds) != 0) std::_Exit(98);
    if (::write(fds[1], input, std::strlen(input)) < 0) std::_Exit(98);
    if (!keep_input_open) ::close(fds[1]);
    ::dup2(fds[0], 0);
    ::close(fds[0]);
    std::clearerr(stdin);
    console_use_standard_input();
    if (keep_input_open) end_when_waiting_for_input();
    ::alarm(alarm_seconds);
}

// Sets the thread-safe death-test style for the lifetime of the object.
class ThreadsafeDeathTests {
public:
    ThreadsafeDeathTests() : style_(GTEST_FLAG_GET(death_test_style)) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    ~ThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, style_); }

private:
    std::string style_;
};

}  // namespace talven::test
