// Memory that runs out where nothing catches it ends the program with its own line on standard
// error, and that line stands on a line of its own even in the middle of the row of the progress
// in the simulation period.
#include "control/memory_exhaustion.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>

#include "control/console.hpp"

using namespace talven;

namespace {

// An allocation failure that no part of the program catches (it leaves a function that throws
// nothing, so the runtime ends the program at once).
void fail_to_allocate() { throw std::bad_alloc(); }
void (*volatile allocation)() = fail_to_allocate;
void run_out_of_memory() noexcept { allocation(); }

// In the child: the console goes where standard error goes, as on a terminal that shows both.
void console_onto_standard_error() {
    console_use_input_text("\n");
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    stop_on_memory_exhaustion();
}

}  // namespace

TEST(MemoryExhaustion, TheLineStandsOnALineOfItsOwn) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Within the row of the progress (the console's line is open), after a whole line, and with
    // nothing written before.
    EXPECT_EXIT(
        {
            console_onto_standard_error();
            console_counter(" progress in simulation period (percent):");
            console_counter("          90");
            console_counter("         100");
            run_out_of_memory();
        },
        ::testing::ExitedWithCode(1),
        "^ progress in simulation period \\(percent\\):          90         100\nERROR: not enough memory; the program "
        "ends\n$");
    EXPECT_EXIT(
        {
            console_onto_standard_error();
            console_line(" read data...");
            run_out_of_memory();
        },
        ::testing::ExitedWithCode(1), "^ read data...\nERROR: not enough memory; the program ends\n$");
    EXPECT_EXIT(
        {
            console_onto_standard_error();
            run_out_of_memory();
        },
        ::testing::ExitedWithCode(1), "^ERROR: not enough memory; the program ends\n$");
    GTEST_FLAG_SET(death_test_style, style);
}
