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

}  // namespace

std::optional<ResultPath> resolve_result_path(std::string_view path) {
    if (!is_safe_relative_name(path)) return std::nullopt;
    ResultPath resolved;
    bool first = true;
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
    folder = open_folder_beneath(base, std::string_view(resolved->rest).substr(0, slash));
    error = folder < 0 ? errno : 0;
    if (base_opened) ::close(base);
    owned_ = folder >= 0;
    name = resolved->rest.substr(slash + 1);
}

ResultPlace::~ResultPlace() {
    if (owned_) ::close(folder);
}

std::string_view folder_kept_inside(std::string_view path) {
    const std::optional<ResultPath> resolved = resolve_result_path(path);
    return resolved && resolved->start == PathStart::Output ? "output/" : "the working folder";
}

bool result_folder_stays_inside(std::string_view path) {
    const std::optional<ResultPath> resolved = resolve_result_path(path);
    if (!resolved) return false;
    if (resolved->rest.empty()) return true;
    bool base_opened = false;
    const int base = start_folder(*resolved, ResultPlace::Check::None, base_opened);
    if (base == -1) return true;
    const int fd = open_folder_beneath(base, resolved->rest);
    const bool outside = fd < 0 && errno == EXDEV;
    if (fd >= 0) ::close(fd);
    if (base_opened) ::close(base);
    return !outside;
}

}  // namespace talven
