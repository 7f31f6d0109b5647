#pragma once
// The one end of the program: flushes the console and every open result file and exits.
// Exit status 0 is the normal end (and the calibration's quit), 1 every error stop and every end
// after a file could not be written.
// Safe from a worker thread of a parallel region: the first caller ends the process.
#include <string_view>

namespace talven {

class FreeReader;

[[noreturn]] void stop_program(int status);
// Fuzz targets run the readers in one process over many inputs: a hook installed here is called
// by every stop (after the console is flushed) in place of ending the process, and must not
// return (it throws to the target's loop). Never installed by the program itself.
using StopHook = void (*)(int status);
void set_stop_hook(StopHook hook);
// While a single run writes its step outputs, an error stop after the first step written adds a
// line saying that the result files in output/ hold only the steps before the error (a stop
// before it, such as a forcing file that cannot be read at the first step, adds nothing: output/
// then holds nothing of the steps).
void set_step_outputs_in_progress(bool in_progress);
// The outputs of a step have been written (called after each step that writes any).
void note_step_outputs_written();
// Writes that line once, when a step has been written (the error stops call it before they wait
// for the Enter key; stop_program calls it for the others).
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
