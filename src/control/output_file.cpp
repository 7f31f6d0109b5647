#include "control/output_file.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "control/console.hpp"
#include "control/locked_list.hpp"
#include "control/output_folder_lock.hpp"
#include "control/own_output_files.hpp"
#include "control/result_path.hpp"
#include "control/showable_text.hpp"
#include "control/stop.hpp"

namespace talven {

// Where the writes of an open file go: its descriptor and the reason of its first failed write.
// After that failure nothing more is handed to the system, so the file ends where it failed.
struct FileChannel {
    int fd = -1;
    std::string path;
    bool in_place = false;
    std::atomic<int> error{0};         // the system's reason of the failed write or close (0: none)
    std::atomic<unsigned> failure{0};  // the order of that failure among all files (1: the first)
    std::atomic<bool> told{false};     // the owner has been told of the failure
};

namespace {
std::atomic<unsigned> failures_so_far{0};

// The stream's write: the whole block, or a failure from which on the file takes nothing more.
ssize_t channel_write(void* cookie, const char* data, std::size_t size) {
    FileChannel& c = *static_cast<FileChannel*>(cookie);
    if (c.error != 0) {
        errno = c.error;
        return -1;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(c.fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int why = n < 0 ? errno : EIO;
        c.failure = ++failures_so_far;
        c.error = why;
        if (c.in_place) note_step_file_not_written(c.path);
        errno = why;
        return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    return static_cast<ssize_t>(size);
}

int channel_close(void* cookie) {
    FileChannel& c = *static_cast<FileChannel*>(cookie);
    const int closed = ::close(c.fd);
    if (closed != 0 && c.error == 0) c.error = errno;
    c.fd = -1;
    return closed;
}

// The InPlace files open now, for the stop path's flush.
struct OpenFile {
    std::FILE* f;
    FileChannel* channel;
};
LockedList<OpenFile>& open_files() {
    static LockedList<OpenFile> files;
    return files;
}
void forget_open(const FileChannel* channel) {
    open_files().with([&](std::vector<OpenFile>& files) {
        std::erase_if(files, [&](const OpenFile& o) { return o.channel == channel; });
    });
}

// The step files opened together by open_step_files and not yet taken by OutputFile::open.
struct OpenedStepFile {
    std::string path;
    int fd;
};
LockedList<OpenedStepFile>& opened_step_files() {
    static LockedList<OpenedStepFile> files;
    return files;
}
// The descriptor of the step file `path` opened and emptied with the others; -1 when there is none.
int take_opened_step_file(const std::string& path) {
    return opened_step_files().with([&](std::vector<OpenedStepFile>& files) {
        const auto at =
            std::find_if(files.begin(), files.end(), [&](const OpenedStepFile& o) { return o.path == path; });
        if (at == files.end()) return -1;
        const int fd = at->fd;
        files.erase(at);
        return fd;
    });
}

ReplaceHook replace_hook = nullptr;
TruncateCall truncate_call = ::ftruncate;

// The temporary files of the Whole files open now.
LockedList<std::string>& unfinished() {
    static LockedList<std::string> files;
    return files;
}
void remove_unfinished_at_exit() { remove_unfinished_files(); }
void note_unfinished(const std::string& temporary) {
    // An end by exit() that the stop path does not see (the OpenMP runtime's end when it cannot
    // start a thread) removes them too; registered after the list is made, so it runs before
    // the list is destroyed.
    LockedList<std::string>& files = unfinished();
    [[maybe_unused]] static const bool at_exit = std::atexit(remove_unfinished_at_exit) == 0;
    files.add(temporary);
}
void forget_unfinished(const std::string& temporary) {
    unfinished().with([&](std::vector<std::string>& files) {
        const auto at = std::find(files.begin(), files.end(), temporary);
        if (at != files.end()) files.erase(at);
    });
}

// `result` of a call on a path whose folder could not be opened, with errno saying why.
template <class T>
T failed_place(const ResultPlace& at, T result) {
    errno = at.error;
    return result;
}

// Removes a file without a check of the folder: also on the way out of a stop.
void unlink_located(const std::string& path) {
    const ResultPlace at(path, ResultPlace::Check::None);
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

// What stands under the name of a result file, looked at without following a link.
enum class Standing {
    Absent,    // nothing (errno ENOENT)
    Writable,  // a regular file that may be written
    Refused,   // anything else, errno says why: no regular file (refused with its line), a regular
               // file that may not be written, or a name that cannot be looked at
};
Standing what_stands(const ResultPlace& at, const std::string& path) {
    struct stat st {};
    if (::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Standing::Absent : Standing::Refused;
    if (!S_ISREG(st.st_mode)) {
        errno = not_regular_errno(st.st_mode);
        refuse_not_regular(path);
        return Standing::Refused;
    }
    return ::faccessat(at.folder, at.name.c_str(), W_OK, 0) == 0 ? Standing::Writable : Standing::Refused;
}

// Descriptor of the file written where it lies, emptied; -1 when it cannot be made.
int open_in_place(const std::string& path) {
    const int fd = open_regular_file(path, O_CREAT | O_TRUNC);
    if (fd < 0) refuse_not_regular(path);
    return fd;
}

// 'the folder "<temporary>" stands under the name that the result file "<path>" is written under
// until it is whole' (without "the folder" for what is no folder).
std::string temporary_name_taken_words(const std::string& path, bool folder) {
    return std::string(folder ? "the folder \"" : "\"") + temporary_path(path) +
           "\" stands under the name that the result file \"" + path + "\" is written under until it is whole";
}

// The line on standard error that names what stands under the temporary name of `path` and is
// left as it is (a folder, when `folder`), with errno EEXIST.
void refuse_taken_temporary(const std::string& path, bool folder) {
    console_flush();
    const std::string text =
        showable_text("ERROR: " + temporary_name_taken_words(path, folder) + "; it is left as it is: remove it") + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    errno = EEXIST;
}

// Descriptor of the new temporary file of a Whole file; -1 when the file cannot be replaced: a
// link, a folder, a named pipe, device or socket, an earlier file that may not be written (it is
// not replaced either), or a folder under the temporary name.
int open_temporary(const std::string& path, const std::string& temporary) {
    const ResultPlace at(path);
    if (at.error != 0) return failed_place(at, -1);
    if (what_stands(at, path) == Standing::Refused) return -1;
    // What a killed run left under the temporary name goes first; the new file is made there and
    // nowhere else (never through a link).
    const ResultPlace new_file(temporary);
    if (new_file.error != 0) return failed_place(new_file, -1);
    ::unlinkat(new_file.folder, new_file.name.c_str(), 0);
    const int fd = ::openat(new_file.folder, new_file.name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // What stands there could not be removed: a folder. It is the user's; it is named, not the
        // result file, which it keeps from being written.
        struct stat st {};
        const bool folder = ::fstatat(new_file.folder, new_file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                            S_ISDIR(st.st_mode);
        refuse_taken_temporary(path, folder);
    }
    return fd;
}

}  // namespace

void set_replace_hook(ReplaceHook hook) { replace_hook = hook; }

void set_truncate_call(TruncateCall call) { truncate_call = call != nullptr ? call : ::ftruncate; }

int open_regular_file(const std::string& path, int flags) {
    const ResultPlace at(path);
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
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked || !S_ISREG(st.st_mode)) {
        const int why = !looked ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        errno = why;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string not_regular_clause(const std::string& path) {
    const ResultPlace at(path);
    struct stat st {};
    if (at.error == 0 && ::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISFIFO(st.st_mode)) return "is a named pipe, not a regular file";
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a regular file";
        if (S_ISSOCK(st.st_mode)) return "is a socket, not a regular file";
    }
    return "is not a regular file";
}

void remove_unfinished_files() {
    // On the way out of the process: a lock held by a thread that cannot go on is never waited for.
    unfinished().with_if_free([](const std::vector<std::string>& files) {
        for (const std::string& temporary : files) unlink_located(temporary);
    });
}

std::string temporary_name_taken(const std::string& path) {
    const ResultPlace at(temporary_path(path));
    struct stat st {};
    if (at.error != 0 || ::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return temporary_name_taken_words(path, true);
}

bool whole_file_can_be_placed(const std::string& path) {
    const ResultPlace at(path);
    if (at.error != 0) return failed_place(at, false);
    if (what_stands(at, path) == Standing::Refused) return false;
    if (temporary_name_taken(path).empty()) return true;
    refuse_taken_temporary(path, true);
    return false;
}

std::string temporary_path(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + std::string(TEMPORARY_PREFIX) + path.substr(name);
}

std::string refusal_reason(int why, std::string_view path) {
    if (why == 0 || why == ELOOP || why == ENXIO || why == EEXIST) return {};
    if (why == EXDEV || why == WAY_LINKS_WITHOUT_END) return ": " + way_fault_clause(path, why);
    return std::string(": ") + std::strerror(why);
}

std::string write_failure_line(const std::string& path, int why) {
    return "ERROR: cannot write the result file \"" + path + "\"" + refusal_reason(why, path);
}

std::string create_failure_line(const std::string& path, int why) {
    return "ERROR: cannot create the result file \"" + path + "\"" + refusal_reason(why, path);
}

void stop_on_write_failure(const std::string& path) { stop_with_message(write_failure_line(path, errno)); }

bool flush_result_files() {
    struct Failed {
        unsigned order;
        std::string path;
        int why;
    };
    std::vector<Failed> failed;
    open_files().with([&](const std::vector<OpenFile>& files) {
        for (const OpenFile& o : files) {
            std::fflush(o.f);
            FileChannel& c = *o.channel;
            if (c.error != 0 && !c.told.exchange(true)) failed.push_back({c.failure, c.path, c.error});
        }
    });
    if (failed.empty()) return false;
    std::sort(failed.begin(), failed.end(), [](const Failed& a, const Failed& b) { return a.order < b.order; });
    std::string text;
    for (const Failed& f : failed) text += showable_text(write_failure_line(f.path, f.why)) + '\n';
    console_flush();
    std::fwrite(text.data(), 1, text.size(), stderr);
    return true;
}

bool open_step_files(const std::vector<std::string>& paths, std::string& failed) {
    return opened_step_files().with([&](std::vector<OpenedStepFile>& opened) {
        for (const OpenedStepFile& o : opened) ::close(o.fd);
        opened.clear();
        std::vector<std::string> made;
        // What was opened is closed again, what was made is removed. The path is a copy: it may be
        // that of a file in `opened`, which is cleared here.
        const auto give_up = [&](std::string path) {
            const int why = errno;
            for (const OpenedStepFile& o : opened) ::close(o.fd);
            opened.clear();
            for (const std::string& m : made) unlink_located(m);
            failed = std::move(path);
            errno = why;
            return false;
        };
        // Until every file is open, none is emptied: a refusal leaves each file of an earlier run as
        // it was.
        for (const std::string& path : paths) {
            int fd = open_regular_file(path, O_CREAT | O_EXCL);
            if (fd >= 0) {
                made.push_back(path);
            } else if (errno == EEXIST) {
                fd = open_regular_file(path, 0);
            }
            if (fd < 0) {
                refuse_not_regular(path);
                return give_up(path);
            }
            opened.push_back({path, fd});
        }
        // Then each is cut to the length it has, which changes nothing that it holds. Such a cut
        // shows only that the system lets the file be cut at all: a file that it refuses to cut
        // (an input/output error at the file as it stands) is named before any file is emptied.
        // It does not show that the emptying will succeed: emptying gives up what the file holds,
        // which the cut to its own length leaves alone, and can still fail.
        for (const OpenedStepFile& o : opened) {
            struct stat st {};
            if (::fstat(o.fd, &st) != 0 || truncate_call(o.fd, st.st_size) != 0) return give_up(o.path);
        }
        // Then each is emptied. Where the system still cannot empty one, the files before it are
        // empty already: what they held cannot be given back. The note of a stop before the first
        // step is written names those that held something of an earlier run, whether the emptying
        // failed halfway or the run stops later.
        std::vector<std::string> emptied;
        for (const OpenedStepFile& o : opened) {
            struct stat st {};
            const bool held = ::fstat(o.fd, &st) != 0 || st.st_size > 0;
            if (truncate_call(o.fd, 0) != 0) {
                note_earlier_files_emptied(emptied);
                return give_up(o.path);
            }
            if (held) emptied.push_back(o.path);
        }
        note_earlier_files_emptied(emptied);
        return true;
    });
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

int OutputFile::close_stream() {
    if (!whole_) forget_open(channel_);
    const bool written = std::fflush(f_) == 0 && !std::ferror(f_);
    const bool closed = std::fclose(f_) == 0;
    int why = channel_->error;
    if (why == 0 && !(written && closed)) why = EIO;
    delete channel_;
    channel_ = nullptr;
    f_ = nullptr;
    return why;
}

void OutputFile::discard() {
    if (f_ == nullptr) return;
    close_stream();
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
    int fd = whole_ ? open_temporary(path, temporary) : take_opened_step_file(path);
    if (!whole_ && fd < 0) fd = open_in_place(path);
    if (fd >= 0) {
        auto* channel = new FileChannel;
        channel->fd = fd;
        channel->path = path;
        channel->in_place = !whole_;
        f_ = ::fopencookie(channel, "wb", cookie_io_functions_t{nullptr, channel_write, nullptr, channel_close});
        if (f_ == nullptr) {
            const int why = errno;
            ::close(fd);
            delete channel;
            errno = why;
        } else {
            channel_ = channel;
        }
    }
    if (f_ == nullptr) {
        const int why = errno;
        if (whole_) drop_unfinished(temporary);
        errno = why;
        return false;
    }
    if (!whole_) open_files().add({f_, channel_});
    return true;
}

bool OutputFile::close() {
    if (!f_) return true;
    int why = close_stream();
    if (whole_ && why == 0) {
        const std::string temporary = temporary_path(path_);
        if (replace_hook != nullptr) replace_hook(path_);
        const ResultPlace from(temporary);
        const ResultPlace to(path_);
        if (from.error != 0 || to.error != 0)
            why = from.error != 0 ? from.error : to.error;
        else if (::renameat(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0)
            forget_unfinished(temporary);
        else
            why = errno;
    }
    if (whole_ && why != 0) drop_unfinished(temporary_path(path_));
    if (why == 0) return true;
    errno = why;
    on_failure_(path_);
    // The failure action may have used errno; the caller reads the reason there.
    errno = why;
    return false;
}

bool OutputFile::flush_whole_lines() {
    if (f_ == nullptr) return false;
    // The file is written from its start without seeking: the position of the descriptor is the
    // length of what the system holds, and the buffer holds whole lines only.
    const int fd = channel_->fd;
    const off_t before = ::lseek(fd, 0, SEEK_CUR);
    if (std::fflush(f_) == 0 && !std::ferror(f_)) return true;
    __fpurge(f_);
    if (before >= 0 && ::ftruncate(fd, before) == 0) ::lseek(fd, before, SEEK_SET);
    channel_->told = true;
    return false;
}

int OutputFile::write_error() const { return channel_ != nullptr ? channel_->error.load() : 0; }

void OutputFile::line(std::string_view t) {
    std::fwrite(t.data(), 1, t.size(), f_);
    if (crlf_) std::fputc('\r', f_);
    std::fputc('\n', f_);
}

}  // namespace talven
