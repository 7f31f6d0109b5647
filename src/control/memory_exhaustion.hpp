#pragma once
// Memory that runs out where no reader or allocation of the program catches it (a string, a table
// of the standard library, the runtime's own start-up) ends the program with its own words and
// exit status 1, never with the runtime's abort (status 134).

namespace talven {

// The end for an allocation failure that no part of the program catches: the line "ERROR: not
// enough memory; the program ends" on standard error, on a line of its own (an open console line
// is ended first), then the stop path with status 1 (before
// the program has started, when nothing is written yet, the end at once with status 1). Any other
// uncaught exception keeps the runtime's end. Installed when the process starts, before the
// arrays of fixed capacity are made; the program calls this when it starts.
void stop_on_memory_exhaustion();

}  // namespace talven
