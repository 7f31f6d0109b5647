#include "control/memory_exhaustion.hpp"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>
#include <unistd.h>

#include "control/console.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

std::terminate_handler runtime_end = nullptr;
std::atomic<bool> ending{false};
// Set when the program proper starts: before it, the model arrays of fixed capacity are made by
// the start-up of the process, when nothing is written yet and the console is not made.
std::atomic<bool> started{false};

bool out_of_memory() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return false;
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

[[noreturn]] void end_without_memory() {
    // The line is written without an allocation; the stop path then flushes the console and the
    // result files. Should the stop path itself run out of memory, the program ends at once.
    static constexpr std::string_view line = "ERROR: not enough memory; the program ends\n";
    if (ending.exchange(true)) std::_Exit(1);
    if (!out_of_memory()) {
        if (runtime_end != nullptr) runtime_end();
        std::abort();
    }
    // The console's open line (a row of step counters) is ended and its text written first, so
    // that the line stands on a line of its own where the console and standard error meet.
    if (started) console_flush();
    [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
    if (!started) std::_Exit(1);
    stop_program(1);
}

// Installed before the program's own start-up allocations (the arrays of fixed capacity made
// before main), which run at the default priority after this one.
__attribute__((constructor(101))) void install_before_start_up() {
    runtime_end = std::set_terminate(end_without_memory);
}

}  // namespace

void stop_on_memory_exhaustion() {
    if (std::get_terminate() != end_without_memory) runtime_end = std::set_terminate(end_without_memory);
    started = true;
}

}  // namespace talven
