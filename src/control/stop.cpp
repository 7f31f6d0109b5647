#include "control/stop.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/free_reader.hpp"
#include "control/output_file.hpp"
#include "control/showable_text.hpp"

namespace talven {

namespace {
std::mutex& stop_mutex() {
    static std::mutex m;
    return m;
}
// Step outputs of a single run: 0 none in progress, 1 in progress with no step written yet, 2 in
// progress with at least one step written.
std::atomic<int> step_outputs{0};
StopHook stop_hook = nullptr;

std::mutex& unwritten_mutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& unwritten_files() {
    static std::vector<std::string> files;
    return files;
}

// The files recorded so far, in the order of their first record (each once).
std::vector<std::string> files_not_written() {
    const std::lock_guard<std::mutex> lock(unwritten_mutex());
    return unwritten_files();
}

// One closing line on standard error per file that could not be written; true when there was one.
bool report_files_not_written() {
    const std::vector<std::string> files = files_not_written();
    if (files.empty()) return false;
    std::string text;
    for (const std::string& path : files)
        text += "ERROR: the file \"" + showable_text(path) + "\" could not be written; the program ends with exit status 1.\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return true;
}
}  // namespace

void record_file_not_written(std::string_view path) {
    const std::lock_guard<std::mutex> lock(unwritten_mutex());
    std::vector<std::string>& files = unwritten_files();
    for (const std::string& f : files)
        if (f == path) return;
    files.emplace_back(path);
}

void set_stop_hook(StopHook hook) { stop_hook = hook; }

void set_step_outputs_in_progress(bool in_progress) { step_outputs = in_progress ? 1 : 0; }

void note_step_outputs_written() {
    int in_progress = 1;
    step_outputs.compare_exchange_strong(in_progress, 2);
}

void write_partial_results_note() {
    if (step_outputs.exchange(0) == 2) {
        free_line("NOTE: the result files in output/ hold only the time steps before this error.");
    }
}

void stop_program(int status) {
    if (status != 0) write_partial_results_note();
    if (stop_hook != nullptr) {
        console_flush();
        stop_hook(status);
    }
    // A second thread that stops at the same moment waits here until the process has ended.
    stop_mutex().lock();
    console_flush();
    if (console_output_lost()) {
        // The results on the console are lost; the result files are written as usual.
        static constexpr std::string_view note =
            "ERROR: the console output (standard output) could not be written; the program ends with exit status 1.\n";
        std::fwrite(note.data(), 1, note.size(), stderr);
        status = 1;
    }
    if (report_files_not_written()) status = 1;
    std::fflush(nullptr);
    // A file of the run's end not yet whole leaves the earlier one in place, and no temporary file.
    remove_unfinished_files();
    std::_Exit(status);
}

void stop_with_message(std::string_view message) {
    console_flush();
    // A control byte of an input that the message echoes is shown by its name, never written raw.
    std::string text = showable_text(message);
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
