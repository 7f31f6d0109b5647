// The death-test console: a child that waits for console input ends by the input watcher's own
// signal, a child that hangs anywhere else by the hang guard's SIGALRM, so that a test expecting
// the wait for the Enter key cannot pass for a child that hangs for another reason.
#include "model/stop_console.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace talven::test {
namespace {

TEST(StopConsoleDeathTest, WaitForInputAndHangEndBySignalsOfTheirOwn) {
    const auto dir = death_test_folder("stop-console-watcher");
    const std::string out = (dir / "console.txt").string();
    ThreadsafeDeathTests style;
    // The hang guard of the second child is short: the child does nothing but wait for it.
    EXPECT_EXIT(
        {
            child_console(out, "", true);
            char c;
            while (::read(0, &c, 1) >= 0) {
            }
        },
        ::testing::KilledBySignal(WAITING_FOR_INPUT_SIGNAL), "");
    EXPECT_EXIT(
        {
            child_console(out, "", true, 2);
            for (;;) ::pause();
        },
        ::testing::KilledBySignal(SIGALRM), "");
}

}  // namespace
}  // namespace talven::test
