#include "control/result_path.hpp"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "control/file_names.hpp"
#include "control/output_folder_lock.hpp"
#include "control/own_output_files.hpp"

namespace talven {

namespace {

// Opens the folder `rest` (parts joined by '/', none empty, "." or "..") below the folder `base`,
// as a descriptor for the *at calls. Every link on the way is resolved, and one that leads out of
// `base` (an absolute link, or ".." above it) is refused: EXDEV. A system without that open
// (ENOSYS) has the folders opened one by one, and no link among them is followed (ENOTDIR). -1
// and errno when the folder cannot be opened.
int open_beneath(int base, const std::string& rest) {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH;
    const long fd = ::syscall(SYS_openat2, base, rest.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    int at = base;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = rest.find('/', start);
        const std::string part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int why = errno;
        if (at != base) ::close(at);
        if (next < 0) {
            errno = why;
            return -1;
        }
        if (end == std::string::npos) return next;
        at = next;
        start = end + 1;
    }
}

// The folder a resolved path starts from: the folder locked for a path into output/ (or output/ as
// it stands when none was locked: a test, or output/ no folder at the start), the working folder,
// or the root. `opened` is set when the descriptor was opened here; -1 and errno when it cannot be.
int start_folder(const ResultPath& path, ResultPlace::Check check, bool& opened) {
    opened = false;
    if (path.start == PathStart::WorkingFolder) return AT_FDCWD;
    if (path.start == PathStart::Output) {
        if (check == ResultPlace::Check::LockedFolder) check_output_folder_still_locked();
        const int locked = locked_output_folder();
        if (locked >= 0) return locked;
    }
    const std::string folder = path.start == PathStart::Output ? std::string(OUTPUT_FOLDER_NAME) : "/";
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    opened = fd >= 0;
    return fd;
}

}  // namespace

std::optional<ResultPath> resolve_result_path(std::string_view path) {
    ResultPath resolved;
    if (path.starts_with('/')) {
        resolved.start = PathStart::Root;
        const std::size_t from = path.find_first_not_of('/');
        path.remove_prefix(from == std::string_view::npos ? path.size() : from);
        if (path.empty()) return resolved;
    }
    if (!is_safe_relative_name(path)) return std::nullopt;
    bool first = resolved.start == PathStart::WorkingFolder;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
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
    bool base_opened = false;
    const int base = start_folder(*resolved, check, base_opened);
    if (base == -1) {
        error = errno;
        return;
    }
    const std::size_t slash = resolved->rest.rfind('/');
    if (slash == std::string::npos) {
        folder = base;
        owned_ = base_opened;
        name = resolved->rest;
        return;
    }
    // Nothing bounds a path from the root: its folder is opened as the system finds it.
    const std::string folder_path = resolved->rest.substr(0, slash);
    folder = resolved->start == PathStart::Root ? ::openat(base, folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                                                : open_beneath(base, folder_path);
    error = folder < 0 ? errno : 0;
    if (base_opened) ::close(base);
    owned_ = folder >= 0;
    name = resolved->rest.substr(slash + 1);
}

ResultPlace::~ResultPlace() {
    if (owned_) ::close(folder);
}

bool result_folder_stays_inside(std::string_view path) {
    const std::optional<ResultPath> resolved = resolve_result_path(path);
    if (!resolved || resolved->start == PathStart::Root) return false;
    if (resolved->rest.empty()) return true;
    bool base_opened = false;
    const int base = start_folder(*resolved, ResultPlace::Check::None, base_opened);
    if (base == -1) return true;
    const int fd = open_beneath(base, resolved->rest);
    const bool outside = fd < 0 && errno == EXDEV;
    if (fd >= 0) ::close(fd);
    if (base_opened) ::close(base);
    return !outside;
}

}  // namespace talven
