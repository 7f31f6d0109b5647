#include "control/stop.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/free_reader.hpp"
#include "control/locked_list.hpp"
#include "control/output_file.hpp"
#include "control/model_data.hpp"
#include "control/showable_text.hpp"

namespace talven {

namespace {
std::mutex& stop_mutex() {
    static std::mutex m;
    return m;
}
// Step outputs of a single run: -1 none in progress, else the last step whose outputs are written
// (0: none yet).
std::atomic<int> last_step_written{-1};
// The step whose outputs are being written, and the step files whose write failed there, in the
// order of the failures.
std::atomic<int> step_being_written{0};
// The last step, once the step files are complete with it (0: not yet).
std::atomic<int> step_files_complete{0};
struct FailedStepFile {
    std::string path;
    bool opened;  // written up to its failed write; else never opened (nothing of the step in it)
};
LockedList<FailedStepFile>& failed_step_files() {
    static LockedList<FailedStepFile> files;
    return files;
}
// The step files of an earlier run emptied at the start of the run.
LockedList<std::string>& emptied_earlier_files() {
    static LockedList<std::string> files;
    return files;
}
StopHook stop_hook = nullptr;

// The files that could not be written while the program went on, in the order of their first
// record (each once).
LockedList<std::string>& unwritten_files() {
    static LockedList<std::string> files;
    return files;
}

// One closing line on standard error per file that could not be written; true when there was one.
bool report_files_not_written() {
    const std::vector<std::string> files = unwritten_files().copy();
    if (files.empty()) return false;
    std::string text;
    for (const std::string& path : files)
        text += "ERROR: the file \"" + showable_text(path) + "\" could not be written; the program ends with exit status 1.\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return true;
}
}  // namespace

void record_file_not_written(std::string_view path) { unwritten_files().add_once(path); }

void set_stop_hook(StopHook hook) { stop_hook = hook; }

void set_step_outputs_in_progress(bool in_progress) {
    last_step_written = in_progress ? 0 : -1;
    step_being_written = 0;
    step_files_complete = 0;
    failed_step_files().with([](std::vector<FailedStepFile>& files) { files.clear(); });
    emptied_earlier_files().with([](std::vector<std::string>& files) { files.clear(); });
}

void note_step_outputs_begin(int ND) { step_being_written = ND; }

void note_step_outputs_written(int ND) {
    if (last_step_written.load() >= 0) last_step_written = ND;
}

void note_step_files_complete(int ND) { step_files_complete = ND; }

namespace {

// Notes the failed step file `path` once, as it failed first.
void note_failed_step_file(std::string_view path, bool opened) {
    if (last_step_written.load() < 0) return;
    failed_step_files().with([&](std::vector<FailedStepFile>& files) {
        if (std::none_of(files.begin(), files.end(), [&](const FailedStepFile& f) { return f.path == path; }))
            files.push_back({std::string(path), opened});
    });
}

}  // namespace

void note_step_file_not_written(std::string_view path) { note_failed_step_file(path, true); }

void note_step_file_not_opened(std::string_view path) { note_failed_step_file(path, false); }

void note_earlier_files_emptied(const std::vector<std::string>& paths) {
    if (last_step_written.load() < 0) return;
    emptied_earlier_files().with([&](std::vector<std::string>& files) { files = paths; });
}

std::string step_and_date(int ND) {
    std::string s = "step " + std::to_string(ND) + " (";
    fmt::put_date(s, NYEAR(ND), NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND));
    return s + ")";
}

namespace {

// "\"a\"", "\"a\" and \"b\"", "\"a\", \"b\" and \"c\"".
std::string quoted_names(const std::vector<const std::string*>& paths) {
    std::string names;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (k > 0) names += k + 1 == paths.size() ? " and " : ", ";
        names += "\"" + *paths[k] + "\"";
    }
    return names;
}

// The failed files written up to their failed write (opened) or never opened.
std::string quoted_names(const std::vector<FailedStepFile>& files, bool opened) {
    std::vector<const std::string*> paths;
    for (const FailedStepFile& f : files)
        if (f.opened == opened) paths.push_back(&f.path);
    return quoted_names(paths);
}

// What the note says of the failed step files: those written up to their failed write first, then
// those never opened; nothing of a kind without files.
std::string failed_files_clauses(const std::vector<FailedStepFile>& files, int at) {
    const auto written = static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), [](const FailedStepFile& f) { return f.opened; }));
    const std::size_t unopened = files.size() - written;
    std::string text;
    if (written == 1)
        text = "the write of the result file " + quoted_names(files, true) + " failed at " + step_and_date(at) +
               ", and that file ends where its write failed; ";
    else if (written > 1)
        text = "the writes of the result files " + quoted_names(files, true) + " failed at " + step_and_date(at) +
               ", and each of these files ends where its write failed; ";
    const std::string when = written > 0 ? "that step" : step_and_date(at);
    if (unopened == 1)
        text += "the result file " + quoted_names(files, false) + " could not be opened at " + when +
                ", so this run wrote nothing to it; ";
    else if (unopened > 1)
        text += "the result files " + quoted_names(files, false) + " could not be opened at " + when +
                ", so this run wrote nothing to them; ";
    return text;
}

}  // namespace

std::string partial_results_note() {
    const int last = last_step_written.load();
    if (last < 0) return {};
    const std::vector<FailedStepFile> failed = failed_step_files().copy();
    const int at = step_being_written.load();
    if (!failed.empty() && at >= 1) {
        // A file written after the last step: it could not be made (a folder in its place), or its
        // write failed; the files of the steps are whole, and the files that follow it are not
        // written.
        const int complete = step_files_complete.load();
        if (complete >= 1) {
            std::string what;
            for (const bool opened : {true, false}) {
                const std::string names = quoted_names(failed, opened);
                if (names.empty()) continue;
                what += (what.empty() ? "the result file " : "; the result file ") + names +
                        ", written after the last time step, could not be " + (opened ? "written whole" : "made");
            }
            return "NOTE: " + what + "; every other file that this run has written is whole, the step files with " +
                   "every time step up to " + step_and_date(complete) + ", and the files that the run writes after " +
                   "that one are not written.";
        }
        // Each failed file that was opened ends where its write failed (nothing is written to it
        // after that); one that could not be opened holds nothing of this run; every other step
        // file holds what was handed to it: the steps before this one, and this one too where it
        // was written before the failure.
        const std::string note = "NOTE: " + failed_files_clauses(failed, at);
        if (at == 1)
            return note + "the other result files in output/ hold no time step, or step 1 alone where it was written "
                          "before the failure.";
        return note + "the other result files in output/ hold the time steps up to " + step_and_date(at - 1) +
               ", or up to step " + std::to_string(at) + " where it was written before the failure.";
    }
    if (last == 0) {
        const std::string none = "NOTE: the result files in output/ hold no time step of this run";
        const std::vector<std::string> emptied = emptied_earlier_files().copy();
        if (emptied.empty()) return none + ".";
        // The step files emptied at the start of the run, all of them or those before an emptying
        // that failed, lost what an earlier run had written to them.
        std::vector<const std::string*> paths;
        for (const std::string& path : emptied) paths.push_back(&path);
        return none + "; " + quoted_names(paths) + (emptied.size() == 1 ? " was" : " were") +
               " emptied before the failure and no longer " + (emptied.size() == 1 ? "holds" : "hold") +
               " what an earlier run wrote.";
    }
    return "NOTE: the result files in output/ hold only the time steps before this error, up to " +
           step_and_date(last) + ".";
}

void write_partial_results_note() {
    const std::string note = partial_results_note();
    last_step_written = -1;
    if (!note.empty()) free_line(note);
}

void stop_program(int status) {
    // The first caller stops the program; a second thread that stops at the same moment waits
    // here until the process has ended (a hook that throws lets it go on).
    const std::unique_lock<std::mutex> first(stop_mutex());
    // What the open step files hold is handed over before the note says what they hold; a file
    // whose write fails here (a full disk) is named, and the note names it too.
    if (flush_result_files()) status = 1;
    if (status != 0) write_partial_results_note();
    if (stop_hook != nullptr) {
        console_flush();
        stop_hook(status);
    }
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
