#pragma once
// The one end of the program: flushes the console and every open result file and exits.
// Exit status 0 is the normal end (and the calibration's quit), 1 every error stop and every end
// after a file could not be written.
// Safe from a worker thread of a parallel region: the first caller ends the process.
#include <string>
#include <string_view>
#include <vector>

namespace talven {

class FreeReader;

// "step 3999 (1991-09-12 00:00)": a step of the time axis and its date, for messages.
std::string step_and_date(int ND);

[[noreturn]] void stop_program(int status);
// Fuzz targets run the readers in one process over many inputs: a hook installed here is called
// by every stop (after the console is flushed) in place of ending the process, and must not
// return (it throws to the target's loop). Never installed by the program itself.
using StopHook = void (*)(int status);
void set_stop_hook(StopHook hook);
// While a single run writes its step outputs, every error stop adds a line saying which time
// steps the result files in output/ hold: none, when the stop comes before the outputs of the
// first step are written (a forcing file that cannot be read at step 1); else the steps before the
// error, named by the last of them and its date; after a failed write of a step file, that file
// (and every other whose write failed, or that could not be opened) and the steps the others hold
// (partial_results_note).
void set_step_outputs_in_progress(bool in_progress);
// The outputs of step ND are being written from here on.
void note_step_outputs_begin(int ND);
// The outputs of step ND have been written (called after each step that writes any, and before a
// stop in a step whose other outputs are written).
void note_step_outputs_written(int ND);
// A write to a step file failed while the outputs of the step named by note_step_outputs_begin
// were written, or at the stop that followed: the line names every such file, in the order of the
// failures, as a file that ends where its write failed. Nothing while no step outputs are in
// progress.
void note_step_file_not_written(std::string_view path);
// The same for a step file that could not be opened (or made) at that step: the line names it as a
// file to which the run wrote nothing.
void note_step_file_not_opened(std::string_view path);
// The step files of an earlier run that the start of the run emptied (open_step_files): all of
// them, or those emptied before the emptying of another step file failed. A stop before the
// outputs of the first step are written names them, as files that no longer hold what the earlier
// run wrote. Nothing while no step outputs are in progress.
void note_earlier_files_emptied(const std::vector<std::string>& paths);
// The step files are complete with step ND, the last of the run, and closed: what fails from here on
// is a file written after the last step (the long-term means, the zone-mean tables), which the
// line names as such, every other file of the run being whole.
void note_step_files_complete(int ND);
// That line ("NOTE: ..."), or empty while no step outputs are in progress.
std::string partial_results_note();
// Writes that line once (the error stops call it before they wait for the Enter key;
// stop_program calls it for the others).
void write_partial_results_note();
// A file that could not be written while the program went on without it (so that a calibration's
// result is not lost). Every later end of the program names each such file in a closing line on
// standard error, and a normal end then exits with status 1. Safe from any thread.
void record_file_not_written(std::string_view path);
// Writes the message on standard error, then stops with status 1.
[[noreturn]] void stop_with_message(std::string_view message);
// Read-error report of a free-form read that failed (bad item or end of input), then status 1.
[[noreturn]] void stop_with_read_error(const FreeReader& reader);

}  // namespace talven
