#include "control/result_path.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "control/file_names.hpp"
#include "control/folder_beneath.hpp"
#include "control/output_folder_lock.hpp"
#include "control/own_output_files.hpp"

namespace talven {

namespace {

// The folder a resolved path starts from: the folder locked for a path into output/ (or output/ as
// it stands when none was locked: a test, or output/ no folder at the start), else the working
// folder. `opened` is set when the descriptor was opened here; -1 and errno when it cannot be.
int start_folder(const ResultPath& path, ResultPlace::Check check, bool& opened) {
    opened = false;
    if (path.start == PathStart::WorkingFolder) return AT_FDCWD;
    if (check == ResultPlace::Check::LockedFolder) check_output_folder_still_locked();
    const int locked = locked_output_folder();
    if (locked >= 0) return locked;
    const int fd = ::open(std::string(OUTPUT_FOLDER_NAME).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    opened = fd >= 0;
    return fd;
}

// errno of a walk that failed, in the terms of result paths: a loop of links is no link in the
// place of the file.
int way_errno(int why) { return why == ELOOP ? WAY_LINKS_WITHOUT_END : why; }

// The parts of `rest` that name folders: all of them for a folder, those before the file's name
// for a file.
std::string_view folder_part(std::string_view rest, bool folder) {
    if (folder) return rest;
    const std::size_t slash = rest.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash);
}

// Opens the folder `rest` of the resolved path `path` beneath the folder it starts from; -1 and
// errno (way_errno) when it cannot be; `fault` as open_folder_beneath sets it.
int open_path_folder(const ResultPath& path, std::string_view rest, ResultPlace::Check check, WayFault* fault) {
    bool base_opened = false;
    const int base = start_folder(path, check, base_opened);
    if (base == -1) {
        errno = way_errno(errno);
        return -1;
    }
    if (rest.empty()) {
        if (base_opened) return base;
        return ::openat(base, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    const int fd = open_folder_beneath(base, rest, fault);
    const int why = errno;
    if (base_opened) ::close(base);
    errno = way_errno(why);
    return fd;
}

// A path of the walk (relative to the folder the path starts from, or absolute) as the user knows
// it: below output/ for a path into output/; the folder the walk started from itself as "output/"
// or ".".
std::string shown_path(const ResultPath& path, const std::string& spelled) {
    if (spelled.starts_with('/')) return spelled;
    const std::string prefix = path.start == PathStart::Output ? "output/" : "";
    if (spelled.empty()) return prefix.empty() ? "." : prefix;
    return prefix + spelled;
}

}  // namespace

std::optional<ResultPath> resolve_result_path(std::string_view path) {
    if (!is_safe_relative_name(path)) return std::nullopt;
    ResultPath resolved;
    bool first = true;
    for (const std::string_view part : path_parts(path)) {
        if (first && part == OUTPUT_FOLDER_NAME) {
            resolved.start = PathStart::Output;
        } else {
            if (!resolved.rest.empty()) resolved.rest += '/';
            resolved.rest += part;
        }
        first = false;
    }
    return resolved;
}

ResultPlace::ResultPlace(std::string_view path, Check check) {
    const std::optional<ResultPath> resolved = resolve_result_path(path);
    if (!resolved) {
        error = EINVAL;
        return;
    }
    // A path that names the folder it starts from names no file.
    if (resolved->rest.empty()) {
        error = EISDIR;
        return;
    }
    const std::size_t slash = resolved->rest.rfind('/');
    name = resolved->rest.substr(slash == std::string::npos ? 0 : slash + 1);
    if (slash == std::string::npos) {
        bool base_opened = false;
        folder = start_folder(*resolved, check, base_opened);
        error = folder == -1 ? way_errno(errno) : 0;
        owned_ = base_opened;
        return;
    }
    folder = open_path_folder(*resolved, folder_part(resolved->rest, false), check, nullptr);
    error = folder < 0 ? errno : 0;
    owned_ = folder >= 0;
}

ResultPlace::~ResultPlace() {
    if (owned_) ::close(folder);
}

std::string_view folder_kept_inside(std::string_view path) {
    const std::optional<ResultPath> resolved = resolve_result_path(path);
    return resolved && resolved->start == PathStart::Output ? "output/" : "the working folder";
}

int result_folder_way(std::string_view path) {
    const std::optional<ResultPath> resolved = resolve_result_path(path);
    if (!resolved) return EINVAL;
    if (resolved->rest.empty()) return 0;
    const int fd = open_path_folder(*resolved, resolved->rest, ResultPlace::Check::None, nullptr);
    const int why = errno;
    if (fd >= 0) ::close(fd);
    return fd < 0 && (why == EXDEV || why == WAY_LINKS_WITHOUT_END) ? why : 0;
}

std::string way_stop_part(std::string_view path, bool folder) {
    const std::optional<ResultPath> resolved = resolve_result_path(path);
    WayFault fault;
    if (resolved) {
        // The walk is made again to find where it stops; what it finds now is said.
        const int fd = open_path_folder(*resolved, folder_part(resolved->rest, folder), ResultPlace::Check::None, &fault);
        if (fd >= 0) ::close(fd);
    }
    if (!resolved || fault.stop.empty()) {
        if (folder) return std::string(path);
        const std::size_t slash = path.rfind('/');
        return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
    }
    return shown_path(*resolved, fault.stop);
}

std::string way_fault_clause(std::string_view path, int why, bool folder) {
    const std::optional<ResultPath> resolved = resolve_result_path(path);
    WayFault fault;
    if (resolved) {
        // The walk is made again to find the link; what it finds now is said.
        const int fd = open_path_folder(*resolved, folder_part(resolved->rest, folder), ResultPlace::Check::None, &fault);
        if (fd >= 0) ::close(fd);
    }
    const auto link_words = [&] {
        return "\"" + shown_path(*resolved, fault.link) + "\" (to \"" + fault.target + "\")";
    };
    if (why == WAY_LINKS_WITHOUT_END) {
        std::string text =
            "its way holds a loop of links, or more than " + std::to_string(WAY_LINK_BOUND) + " links";
        if (fault.link.empty()) return text;
        return text + ": the walk met the link after the " + std::to_string(WAY_LINK_BOUND) + "th, " + link_words() +
               ", in the folder \"" + shown_path(*resolved, fault.folder) + "\"";
    }
    const std::string out_of(folder_kept_inside(path));
    if (fault.link.empty()) return "a link on its way leads out of " + out_of;
    return "the link " + link_words() + " leads out of " + out_of;
}

}  // namespace talven
