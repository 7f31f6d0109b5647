#pragma once
// Small platform layer: the processor's floating-point mode, the file-size signal and the local
// clock.
#include <array>
#include <cstdint>

namespace talven {

// Flush denormal results to zero, treat denormal inputs as zero and mask every floating-point
// exception (x86: the vector unit's MXCSR and the x87 unit; ARM 64-bit: FPCR; other processors:
// nothing is set). Called at start and at the top of every parallel region.
void set_fp_mode();
// True when the mode of set_fp_mode holds on the calling thread (never on other processors).
bool fp_mode_active();

// A write beyond the file-size limit of the process (ulimit -f) fails like any other write, so
// the write checks report it with the name of the file, instead of the signal ending the program
// without a word and with its result files cut.
void ignore_file_size_signal();

// A standard stream that is closed when the program starts (`talven >&-`) is given /dev/null,
// opened for reading only, so that no file the program opens takes its place (console output
// written into a result file, console answers read from an input file): writes to it fail and
// are reported at the end like any failed write of the console, and answers read from it end at
// once. Called first, before any file is opened.
void hold_closed_standard_streams();

// Local date and time: year, month, day, offset from UTC in minutes, hour, minute, second,
// millisecond.
std::array<std::int32_t, 8> local_date_time();
// Test support: every later local_date_time() gives `when` (time stamps of result files), until
// release_local_date_time() returns to the clock.
void fix_local_date_time(const std::array<std::int32_t, 8>& when);
void release_local_date_time();
// Seconds since a fixed epoch (whole seconds), for elapsed times across changes of date.
long long clock_seconds();

// Elapsed minutes between two clock readings: whole seconds as a 32-bit real times 0.016666668.
float elapsed_minutes(long long start_seconds, long long end_seconds);

}  // namespace talven
