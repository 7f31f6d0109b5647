#pragma once
// One program per working folder: the program holds a lock on its folder output/ for as long as
// it runs, so that a second program started in the same working folder (or in another one whose
// output/ is a link to the same folder) cannot mix its result files with those of the first.

namespace talven {

// Takes the lock (flock on the folder output/ itself, no file made) and keeps it until the process
// ends, however it ends: the system releases it then, so a killed run leaves no lock behind. When
// another process holds it, stops with status 1 before anything is written, naming the folder and
// that process. Does nothing when output/ is not a folder (the set-up reports that) or when its
// file system takes no locks.
void lock_output_folder();

}  // namespace talven
