#pragma once
// One program per working folder: the program holds a lock on its folder output/ for as long as
// it runs, so that a second program started in the same working folder (or in another one whose
// output/ is a link to the same folder) cannot mix its result files with those of the first.

namespace talven {

// Takes the lock (flock on the folder output/ itself, no file made) and keeps it until the process
// ends, however it ends: the system releases it then, so a killed run leaves no lock behind. When
// another process holds it, stops with status 1 before anything is written, naming the folder and
// that process; so it does, with the system's reason, when output/ cannot be opened (a folder that
// may be written but not read, too many open files) or cannot be locked (a lock interrupted by a
// signal is asked for again). Does nothing when output/ is not a folder: the set-up reports that,
// and a folder made later is locked before the first file goes into it.
void lock_output_folder();

// The folder output/ that lock_output_folder opened: its descriptor, kept until the process ends;
// the result files of output/ are made relative to it, so that they go into the folder the
// program locked and nowhere else. -1 when no folder was opened at the start (output/ was no
// folder then, or a test took no lock).
int locked_output_folder();
// Stops with status 1 naming what happened when output/ no longer leads to the folder locked at
// the start: renamed, moved, removed or replaced while the program ran (a second program could
// then lock a new output/ and write its files there). When output/ was no folder at the start, a
// folder made since is locked here (lock_output_folder); nothing when no lock was asked for.
void check_output_folder_still_locked();

}  // namespace talven
