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
#include "control/own_output_files.hpp"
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
// Removes the temporary file and forgets it.
void drop_unfinished(const std::string& temporary) {
    ::unlink(temporary.c_str());
    forget_unfinished(temporary);
}

bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A link in place of a result file would have the program write wherever it points, outside the
// working folder too, or create a file there.
void refuse_link(const std::string& path) {
    console_flush();
    const std::string text = showable_text("ERROR: the result file \"" + path +
                                           "\" is a symbolic link: the program writes no result file through a "
                                           "link; remove the link") +
                             '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    errno = ELOOP;
}

// Descriptor of the file written where it lies, emptied; -1 when it cannot be made.
int open_in_place(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ELOOP && is_link(path)) refuse_link(path);
    return fd;
}

// Descriptor of the new temporary file of a Whole file; -1 when the file cannot be replaced: a
// link, a folder, an earlier file that may not be written (it is not replaced either).
int open_temporary(const std::string& path, const std::string& temporary) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            refuse_link(path);
            return -1;
        }
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (::access(path.c_str(), W_OK) != 0) return -1;
    }
    // What a killed run left under the temporary name goes first; the new file is made there and
    // nowhere else (never through a link).
    ::unlink(temporary.c_str());
    return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

void set_replace_hook(ReplaceHook hook) { replace_hook = hook; }

bool can_open_in_place(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            refuse_link(path);
            return false;
        }
        return !S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    return errno == ENOENT && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void remove_unfinished_files() {
    // On the way out of the process: a lock held by a thread that cannot go on is never waited for.
    std::unique_lock<std::mutex> lock(unfinished_mutex(), std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (const std::string& temporary : unfinished()) ::unlink(temporary.c_str());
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
    if (std::uncaught_exceptions() > 0) {
        // Unwinding from a stop of a test harness: no report from here, and no file put in place.
        std::fclose(f_);
        f_ = nullptr;
        if (whole_) drop_unfinished(temporary_path(path_));
        return;
    }
    close();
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
        placed = std::rename(temporary.c_str(), path_.c_str()) == 0;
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
