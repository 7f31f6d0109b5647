#pragma once
// Console of a death-test child: standard output goes to a file the parent reads afterwards,
// standard input comes from a pipe that holds the given text and is either closed after it (end
// of input) or kept open, so that a wait for the Enter key blocks until the alarm ends the child.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "control/console.hpp"
#include "e2e/run_program.hpp"

namespace talven::test {

// A scratch folder shared by a death test and its child: the child starts the test program anew
// and runs the test body again, so the parent hands the folder on through the environment.
inline std::filesystem::path death_test_folder(const std::string& name) {
    const std::string key = "TALVEN_DEATH_TEST_FOLDER_" + name;
    if (const char* existing = std::getenv(key.c_str())) return existing;
    const auto dir = talven::testing::scratch_folder(name);
    ::setenv(key.c_str(), dir.c_str(), 1);
    return dir;
}

// The alarm ends a child that hangs; by default it allows a minute, so that a child on a busy
// machine is not taken for a hanging one. Tests that expect a wait to end in the alarm pass a
// short time of their own.
inline void child_console(const std::string& stdout_path, const char* input, bool keep_input_open,
                          unsigned alarm_seconds = 60) {
    if (!std::freopen(stdout_path.c_str(), "w", stdout)) std::_Exit(97);
    int fds[2];
    if (::pipe(fds) != 0) std::_Exit(98);
    if (::write(fds[1], input, std::strlen(input)) < 0) std::_Exit(98);
    if (!keep_input_open) ::close(fds[1]);
    ::dup2(fds[0], 0);
    ::close(fds[0]);
    std::clearerr(stdin);
    console_use_standard_input();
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
