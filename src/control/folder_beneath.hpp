#pragma once
// A folder opened beneath another one: the folders on the way are opened one by one, each by its
// descriptor and without following a link, and a link among them is read and followed by the
// program itself, so that a link never leads the walk out of the folder it starts from unseen. The
// same on every Linux kernel (no system call that an older kernel or a container's policy lacks).
// A folder on the way that another program moves out of that folder while the walk passes it is
// not seen: the walk goes on below it where it now stands.
#include <string>
#include <string_view>
#include <vector>

namespace talven {

// The parts of a path between its slashes, in order, with the empty and "." parts passed over:
// "output//grid/./SWE" and "./output/grid/SWE/" both give output, grid, SWE.
std::vector<std::string_view> path_parts(std::string_view path);

// The links one way may follow, as the system bounds them.
inline constexpr int WAY_LINK_BOUND = 40;

// Where a walk that could not reach its folder stopped, for the words of a refusal. Paths are
// spelled as the walk went, relative to the folder it started from ("grid/above"; "../x" after a
// link that climbed above it; an absolute path after a link with an absolute target).
struct WayFault {
    std::string link;    // EXDEV: the link whose target led out (the one that holds the ".." that
                         // climbed out, or the absolute target; empty when none did: a ".." of
                         // `rest`); ELOOP: the link beyond WAY_LINK_BOUND
    std::string target;  // its target, as the link holds it
    std::string folder;  // the folder that holds that link ("" for the folder the walk started from)
    std::string stop;    // ENOTDIR: the part of the way that is no folder, where the walk stopped
};

// Opens the folder `rest` (parts joined by '/'; empty and "." parts are passed over) below the
// folder `base` (a descriptor, or AT_FDCWD), as a descriptor (O_PATH) for the *at calls. A link on
// the way is followed wherever it leads, and the folder reached is taken when it lies inside
// `base`: a link whose target stays inside, and one whose target leaves `base` and comes back into
// it (an absolute target inside `base`, or a relative one that climbs above `base` and comes down
// into it again), both found by the folder itself, however its path is spelled.
// -1 and errno when the folder cannot be opened: EXDEV where the way ends outside `base` (or meets
// a folder that is missing there), ELOOP at the link beyond WAY_LINK_BOUND (a loop of links, or a
// chain of more than WAY_LINK_BOUND), else the system's reason (ENOENT, ENOTDIR, EACCES); `fault`,
// when given, then says where (EXDEV, ELOOP, ENOTDIR).
int open_folder_beneath(int base, std::string_view rest, WayFault* fault = nullptr);

}  // namespace talven
