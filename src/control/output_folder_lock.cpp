#include "control/output_folder_lock.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "control/own_output_files.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

const std::string FOLDER(OUTPUT_FOLDER_NAME);

// The folder output/ as the program opened it at its start (-1 before, or when it was no folder).
int locked_folder = -1;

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

std::string folder_shown() {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(FOLDER, ec);
    return ec ? FOLDER : absolute.string();
}

}  // namespace

void lock_output_folder() {
    const int fd = ::open(FOLDER.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The descriptor stays open, and the lock held, until the process ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        locked_folder = fd;
        return;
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
    if (locked_folder < 0) return;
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
