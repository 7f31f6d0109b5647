#pragma once
// Where a result file lies. A result path is relative to the working folder and is resolved once,
// by its parts, however it is spelled: empty parts and "." parts are passed over, so that
// "output//x", "./output/x" and "output/./x" all name the file x of output/. A path whose first
// part is the folder output/ leads into output/: its file is made in the folder the program locked
// (output_folder_lock.hpp), never by a name that could lead elsewhere; any other path lies in the
// working folder. The folders on the way are opened beneath the folder the path starts from
// (output/ or the working folder, folder_beneath.hpp): a link among them is followed while it
// stays inside that folder or comes back into it (a relative target, also one that climbs above
// the folder and comes down into it again, or an absolute one whose target lies inside), and one
// that leads out of it is not; nor is a way of more links than the system follows (a loop).
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

namespace talven {

// errno of a result path whose way holds a loop of links, or more links than the system follows
// (the walk's ELOOP): ELOOP itself stays the answer for a link in the place of the file.
inline constexpr int WAY_LINKS_WITHOUT_END = EMLINK;

// The folder a result path starts from.
enum class PathStart {
    Output,         // the path leads into output/
    WorkingFolder,  // any other relative path
};
// A path resolved by its parts.
struct ResultPath {
    PathStart start = PathStart::WorkingFolder;
    std::string rest;  // its parts below the folder it starts from, joined by '/'
};
// Nothing for a path that no result file may have: an absolute one, one with a ".." part
// or a NUL (the rule of file names, file_names.hpp).
std::optional<ResultPath> resolve_result_path(std::string_view path);

// The folder that holds the file of a result path and the file's own name in it (no '/'), for the
// system calls of the *at family; every path of a result file reaches the system calls through it.
// A file of output/, however the path is spelled, is placed relative to the folder the program
// locked, once output/ is found to lead there still (the run stops otherwise, naming what
// happened; a name replaced after the check still reaches that folder), unless the place is wanted
// on the way out of a stop; any other file relative to the working folder; the folders on the way
// opened beneath the one the path starts from. Without a folder (`error` set) nothing is opened.
class ResultPlace {
public:
    enum class Check { LockedFolder, None };
    explicit ResultPlace(std::string_view path, Check check = Check::LockedFolder);
    ~ResultPlace();
    ResultPlace(const ResultPlace&) = delete;
    ResultPlace& operator=(const ResultPlace&) = delete;

    int folder = -1;   // descriptor of the folder, or AT_FDCWD; -1 when there is none
    std::string name;  // the file's name in it
    int error = 0;     // 0, or why there is no folder (errno: EXDEV for a link that leads out,
                       // WAY_LINKS_WITHOUT_END for a loop of links)

private:
    bool owned_ = false;  // the descriptor was opened here and is closed with the place
};

// The folder that a result path must stay inside, in words: "output/" for a path into output/,
// else "the working folder".
std::string_view folder_kept_inside(std::string_view path);

// Whether the folder `path` (a prefix of result paths, such as a folder of grid files) stays inside
// the folder it starts from: 0 when it does, EINVAL for a path that no result file may have (not
// relative, or with a ".." part), EXDEV for a link on its way that leads out of output/ (for a path
// into output/) or out of the working folder, WAY_LINKS_WITHOUT_END for a loop of links on its way.
// A folder that does not exist yet stays inside as far as it goes; its files are refused when they
// are made.
int result_folder_way(std::string_view path);

// What is wrong with the way to `path` (`folder`: the folder `path` itself, else the folder of the
// file `path`) after a refusal with `why` EXDEV or WAY_LINKS_WITHOUT_END, as a clause naming the
// link: 'the link "output/grid" (to "../../elsewhere") leads out of output/'; 'its way holds a loop
// of links, or more than 40 links: the walk met the link after the 40th, "output/b" (to "a"), in
// the folder "output/"'.
std::string way_fault_clause(std::string_view path, int why, bool folder = false);

// Where the way to `path` (`folder` as above) stops at something that is no folder (a refusal with
// ENOTDIR), as the user knows it: "output/plain" for "output/plain/b/x.txt" where output/plain is
// a file, the part a link's target names where the link leads to a file. The folder part of `path`
// itself where the walk, made again, finds no such part now.
std::string way_stop_part(std::string_view path, bool folder = false);

}  // namespace talven
