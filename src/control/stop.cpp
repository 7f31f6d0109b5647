#include "control/stop.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "control/console.hpp"
#include "control/free_reader.hpp"

namespace talven {

namespace {
std::mutex& stop_mutex() {
    static std::mutex m;
    return m;
}
}  // namespace

void stop_program(int status) {
    // A second thread that stops at the same moment waits here until the process has ended.
    stop_mutex().lock();
    console_flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

void stop_with_message(std::string_view message) {
    console_flush();
    std::string text(message);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    stop_program(1);
}

void stop_with_read_error(const FreeReader& reader) {
    std::string msg = "ERROR: cannot read \"" + reader.name() + "\"";
    if (!reader.error_text().empty()) msg += ": " + reader.error_text();
    stop_with_message(msg);
}

}  // namespace talven
