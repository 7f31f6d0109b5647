#include "control/output_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "control/console.hpp"
#include "control/output_folder_lock.hpp"
#include "control/own_output_files.hpp"
#include "control/result_path.hpp"
#include "control/showable_text.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {
constexpr std::size_t BUFFER_BYTES = 1 << 16;

ReplaceHook replace_hook = nullptr;

// The temporary files of the Whole files open now.
std::mutex& unfinished_mutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& unfinished() {
    static std::vector<std::string> files;
    return files;
}
void remove_unfinished_at_exit() { remove_unfinished_files(); }
void note_unfinished(const std::string& temporary) {
    const std::lock_guard<std::mutex> lock(unfinished_mutex());
    std::vector<std::string>& files = unfinished();
    // An end by exit() that the stop path does not see (the OpenMP runtime's end when it cannot
    // start a thread) removes them too; registered after the list is made, so it runs before
    // the list is destroyed.
    [[maybe_unused]] static const bool at_exit = std::atexit(remove_unfinished_at_exit) == 0;
    files.push_back(temporary);
}
void forget_unfinished(const std::string& temporary) {
    const std::lock_guard<std::mutex> lock(unfinished_mutex());
    std::vector<std::string>& files = unfinished();
    const auto at = std::find(files.begin(), files.end(), temporary);
    if (at != files.end()) files.erase(at);
}
// A path as the system calls take it (result_path.hpp): a file of output/, however the path is
// spelled, relative to the folder the program locked, once output/ is found to lead there still
// (else the run stops, naming what happened; a name replaced after the check still reaches that
// folder), any other file relative to the working folder; the folders on the way opened beneath
// the one the path starts from. Without a folder (`error` set) nothing is opened.
using Located = ResultPlace;
Located locate(const std::string& path) { return Located(path); }

// `result` of a call on a path whose folder could not be opened, with errno saying why.
template <class T>
T failed_place(const Located& at, T result) {
    errno = at.error;
    return result;
}

// Removes a file without a check of the folder: also on the way out of a stop.
void unlink_located(const std::string& path) {
    const Located at(path, Located::Check::None);
    if (at.error == 0) ::unlinkat(at.folder, at.name.c_str(), 0);
}

// Removes the temporary file and forgets it.
void drop_unfinished(const std::string& temporary) {
    unlink_located(temporary);
    forget_unfinished(temporary);
}

// The refusal of what stands under the name of a result file when it is no regular file, with a
// line on standard error (errno as open_regular_file sets it, and kept): a link would have the
// program write wherever it points, outside the working folder too, or create a file there; a
// named pipe, device or socket could have it wait for ever for a reader, or write to a device. A
// folder is refused by the caller's words alone.
void refuse_not_regular(const std::string& path) {
    const int why = errno;
    std::string what;
    if (why == ELOOP) what = "is a symbolic link: the program writes no result file through a link; remove the link";
    if (why == ENXIO)
        what = not_regular_clause(path) + ": the program writes its result files as regular files only; remove it";
    if (!what.empty()) {
        console_flush();
        const std::string text = showable_text("ERROR: the result file \"" + path + "\" " + what) + '\n';
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    errno = why;
}

// errno for what stands under a name that is no regular file.
int not_regular_errno(mode_t mode) { return S_ISLNK(mode) ? ELOOP : S_ISDIR(mode) ? EISDIR : ENXIO; }

// Descriptor of the file written where it lies, emptied; -1 when it cannot be made.
int open_in_place(const std::string& path) {
    const int fd = open_regular_file(path, O_CREAT | O_TRUNC);
    if (fd < 0) refuse_not_regular(path);
    return fd;
}

// Descriptor of the new temporary file of a Whole file; -1 when the file cannot be replaced: a
// link, a folder, a named pipe, device or socket, an earlier file that may not be written (it is
// not replaced either).
int open_temporary(const std::string& path, const std::string& temporary) {
    const Located at = locate(path);
    if (at.error != 0) return failed_place(at, -1);
    struct stat st {};
    if (::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = not_regular_errno(st.st_mode);
            refuse_not_regular(path);
            return -1;
        }
        if (::faccessat(at.folder, at.name.c_str(), W_OK, 0) != 0) return -1;
    }
    // What a killed run left under the temporary name goes first; the new file is made there and
    // nowhere else (never through a link).
    const Located new_file = locate(temporary);
    ::unlinkat(new_file.folder, new_file.name.c_str(), 0);
    return ::openat(new_file.folder, new_file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
}

}  // namespace

void set_replace_hook(ReplaceHook hook) { replace_hook = hook; }

bool can_open_in_place(const std::string& path) {
    const Located at = locate(path);
    if (at.error != 0) return failed_place(at, false);
    struct stat st {};
    if (::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = not_regular_errno(st.st_mode);
            refuse_not_regular(path);
            return false;
        }
        return ::faccessat(at.folder, at.name.c_str(), W_OK, 0) == 0;
    }
    if (errno != ENOENT) return false;
    // A new file: its folder must let one be made.
    return ::faccessat(at.folder, ".", W_OK | X_OK, 0) == 0;
}

int open_regular_file(const std::string& path, int flags) {
    const Located at = locate(path);
    if (at.error != 0) return failed_place(at, -1);
    struct stat st {};
    // What stands under the name is looked at first, so that no device or pipe is ever opened; the
    // open itself waits for nothing (O_NONBLOCK) and follows no link, and what it opened is looked
    // at again, in case the name was replaced in between. With O_EXCL the system refuses whatever
    // stands there (EEXIST) and opens nothing but a new file.
    if ((flags & O_EXCL) == 0 && ::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(st.st_mode)) {
        errno = not_regular_errno(st.st_mode);
        return -1;
    }
    const int fd = ::openat(at.folder, at.name.c_str(), O_WRONLY | flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                            0666);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        errno = why;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string not_regular_clause(const std::string& path) {
    const Located at = locate(path);
    struct stat st {};
    if (::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISFIFO(st.st_mode)) return "is a named pipe, not a regular file";
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a regular file";
        if (S_ISSOCK(st.st_mode)) return "is a socket, not a regular file";
    }
    return "is not a regular file";
}

int make_result_folder(const std::string& path) {
    const Located at = locate(path);
    if (at.error != 0) return at.error;
    if (::mkdirat(at.folder, at.name.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    struct stat st {};
    if (::fstatat(at.folder, at.name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) return 0;
    return EEXIST;
}

void remove_unfinished_files() {
    // On the way out of the process: a lock held by a thread that cannot go on is never waited for.
    std::unique_lock<std::mutex> lock(unfinished_mutex(), std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (const std::string& temporary : unfinished()) unlink_located(temporary);
}

std::string temporary_path(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + std::string(TEMPORARY_PREFIX) + path.substr(name);
}

void stop_on_write_failure(const std::string& path) {
    stop_with_message("ERROR: cannot write the result file \"" + path + "\"");
}

void record_write_failure(const std::string& path) { record_file_not_written(path); }

OutputFile::~OutputFile() {
    if (f_ == nullptr) return;
    // Unwinding from a stop of a test harness: no report from here, and no file put in place.
    if (std::uncaught_exceptions() > 0) {
        discard();
        return;
    }
    close();
}

void OutputFile::discard() {
    if (f_ == nullptr) return;
    std::fclose(f_);
    f_ = nullptr;
    if (whole_) drop_unfinished(temporary_path(path_));
}

bool OutputFile::open(const std::string& path, bool crlf, WriteFailure on_failure, Placement placement) {
    close();
    crlf_ = crlf;
    path_ = path;
    on_failure_ = on_failure;
    whole_ = placement == Placement::Whole;
    const std::string temporary = whole_ ? temporary_path(path) : std::string();
    // Noted before the file exists, so that a stop at any moment from here removes it.
    if (whole_) note_unfinished(temporary);
    const int fd = whole_ ? open_temporary(path, temporary) : open_in_place(path);
    if (fd >= 0) {
        f_ = ::fdopen(fd, "wb");
        if (f_ == nullptr) ::close(fd);
    }
    if (f_ == nullptr) {
        if (whole_) drop_unfinished(temporary);
        return false;
    }
    std::setvbuf(f_, nullptr, _IOFBF, BUFFER_BYTES);
    return true;
}

bool OutputFile::close() {
    if (!f_) return true;
    const bool written = std::fflush(f_) == 0 && !std::ferror(f_);
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    bool placed = true;
    if (whole_ && written && closed) {
        const std::string temporary = temporary_path(path_);
        if (replace_hook != nullptr) replace_hook(path_);
        const Located from = locate(temporary);
        const Located to = locate(path_);
        placed = ::renameat(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0;
        if (placed) forget_unfinished(temporary);
    }
    if (whole_ && !(written && closed && placed)) drop_unfinished(temporary_path(path_));
    if (written && closed && placed) return true;
    on_failure_(path_);
    return false;
}

bool OutputFile::flush_whole_lines() {
    if (f_ == nullptr) return false;
    // The file is written from its start without seeking: the position of the descriptor is the
    // length of what the system holds, and the buffer holds whole lines only.
    const int fd = ::fileno(f_);
    const off_t before = ::lseek(fd, 0, SEEK_CUR);
    if (std::fflush(f_) == 0 && !std::ferror(f_)) return true;
    __fpurge(f_);
    if (before >= 0 && ::ftruncate(fd, before) == 0) ::lseek(fd, before, SEEK_SET);
    return false;
}

void OutputFile::line(std::string_view t) {
    std::fwrite(t.data(), 1, t.size(), f_);
    if (crlf_) std::fputc('\r', f_);
    std::fputc('\n', f_);
}

}  // namespace talven
