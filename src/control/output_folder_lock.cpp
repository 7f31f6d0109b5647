#include "control/output_folder_lock.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "control/own_output_files.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

const std::string FOLDER(OUTPUT_FOLDER_NAME);

// The folder output/ as the program opened and locked it at its start, or when it was first made
// after the start (-1 before, or while there is no such folder).
std::atomic<int> locked_folder{-1};
// The program has asked for the lock (a test may take none).
std::atomic<bool> lock_asked{false};

// The process that holds a whole-file lock on the folder, as the system lists it in /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 1234 fe:00:10954190 0 EOF": process, device as major:minor in hex,
// inode); 0 when it is not listed there (another system, another process namespace).
long lock_holder(const struct stat& folder) {
    std::ifstream locks("/proc/locks");
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(folder.st_dev), minor(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, process, where;
        if (!(fields >> number >> kind >> mode >> access >> process >> where)) continue;
        if (kind != "FLOCK" || where != device) continue;
        try {
            return std::stol(process);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// What a stop for want of the lock says after its reason.
constexpr std::string_view WITHOUT_LOCK =
    ". This program ends before it writes anything: without the lock, another program could write its result files "
    "there at the same time.";

std::string folder_shown() {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(FOLDER, ec);
    return ec ? FOLDER : absolute.string();
}

}  // namespace

void lock_output_folder() {
    lock_asked = true;
    const int fd = ::open(FOLDER.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // No folder output/ (yet): the set-up says so; one made later is locked before the first
        // file goes into it (check_output_folder_still_locked).
        if (errno == ENOENT || errno == ENOTDIR) return;
        // A folder that may be written but not read (mode 300) is refused too: the lock is taken
        // on the folder opened for reading, and a descriptor opened without read permission
        // (O_PATH) takes no lock. Only there does the refusal say that reading is what is missing;
        // a folder that cannot be written either (mode 000) gets the system's reason alone.
        const int why = errno;
        const bool writable_only =
            why == EACCES && ::faccessat(AT_FDCWD, FOLDER.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
        stop_with_message("ERROR: the folder output/ of this working folder (" + folder_shown() +
                          ") cannot be opened to take its lock: " + std::strerror(why) +
                          (writable_only ? " (the program must be allowed to read the folder, not only to write it)"
                                         : "") +
                          std::string(WITHOUT_LOCK));
    }
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR) locked = ::flock(fd, LOCK_EX | LOCK_NB);
    // The descriptor stays open, and the lock held, until the process ends.
    if (locked == 0) {
        locked_folder = fd;
        return;
    }
    if (errno != EWOULDBLOCK) {
        const int why = errno;
        stop_with_message("ERROR: the folder output/ of this working folder (" + folder_shown() +
                          ") cannot be locked: " + std::strerror(why) + std::string(WITHOUT_LOCK));
    }
    struct stat folder {};
    const long holder = ::fstat(fd, &folder) == 0 ? lock_holder(folder) : 0;
    const std::string who = holder > 0 ? "another program (process " + std::to_string(holder) + ")" : "another program";
    stop_with_message("ERROR: the folder output/ of this working folder (" + folder_shown() + ") is in use: " + who +
                      " holds its lock and writes its result files there. This program ends before it writes "
                      "anything; wait until that one has ended, or start this one in another working folder.");
}

int locked_output_folder() { return locked_folder; }

void check_output_folder_still_locked() {
    if (locked_folder < 0) {
        // output/ was no folder at the start of the program: one made since is locked now, before
        // the first file goes into it.
        if (!lock_asked) return;
        static std::mutex late;
        const std::lock_guard<std::mutex> hold(late);
        if (locked_folder < 0) lock_output_folder();
        return;
    }
    struct stat locked {};
    struct stat named {};
    // output/ may be a link to a folder: the folder it leads to is the one locked.
    if (::fstat(locked_folder, &locked) == 0 && ::stat(FOLDER.c_str(), &named) == 0 && S_ISDIR(named.st_mode) &&
        named.st_dev == locked.st_dev && named.st_ino == locked.st_ino)
        return;
    stop_with_message("ERROR: the folder output/ of this working folder (" + folder_shown() +
                      ") is no longer the folder this program locked at its start: it was renamed, moved, removed "
                      "or replaced while the program ran. This program ends and writes nothing there; the result "
                      "files it has written are in the folder it locked, wherever that is now.");
}

}  // namespace talven
