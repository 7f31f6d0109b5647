#pragma once
// A folder opened beneath another one: the folders on the way are opened one by one, each by its
// descriptor and without following a link, and a link among them is read and followed by the
// program itself, so that a link never leads the walk out of the folder it starts from unseen. The
// same on every Linux kernel (no system call that an older kernel or a container's policy lacks).
// A folder on the way that another program moves out of that folder while the walk passes it is
// not seen: the walk goes on below it where it now stands.
#include <string_view>

namespace talven {

// Opens the folder `rest` (parts joined by '/'; empty and "." parts are passed over) below the
// folder `base` (a descriptor, or AT_FDCWD), as a descriptor (O_PATH) for the *at calls. A link on
// the way is followed while it stays inside `base`: a relative one, and an absolute one whose
// target lies inside `base` (found by the folder itself, however its absolute path is spelled).
// -1 and errno when the folder cannot be opened: EXDEV where the way leads out of `base` (a link,
// or a ".." of a link's target, above it), ELOOP after 40 links, else the system's reason
// (ENOENT, ENOTDIR, EACCES).
int open_folder_beneath(int base, std::string_view rest);

}  // namespace talven
