// The lock on output/: a folder that cannot be opened for the lock stops the program with the
// system's reason (the program never runs without its lock), and a folder output/ made after the
// start is locked before the first file goes into it.
#include "control/output_folder_lock.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "basin/basin_test_support.hpp"
#include "control/output_file.hpp"
#include "control/permission_bits.hpp"

namespace talven {
namespace {

namespace fs = std::filesystem;
using test::meet_permission_bits;

// Every descriptor of the process in use: the next open fails for want of one.
void use_every_descriptor() {
    while (::dup(0) >= 0) {
    }
}

TEST(OutputFolderLock, AFolderThatCannotBeOpenedForWantOfADescriptorStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "fast");
    testing::WorkingFolder folder("output-lock-descriptors");
    const std::string shown = (fs::current_path() / "output").string();
    EXPECT_EXIT(
        {
            use_every_descriptor();
            lock_output_folder();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(1),
        "^ERROR: the folder output/ of this working folder \\(" + shown +
            "\\) cannot be opened to take its lock: Too many open files\\. This program ends before it writes "
            "anything: without the lock, another program could write its result files there at the same time\\.\n$");
    EXPECT_TRUE(fs::is_empty("output"));
}

// Why this process cannot meet a folder that it may write but not read (mode 300) as the program
// would, tried in a child process of its own in a scratch folder; empty when it can.
std::string why_permission_bits_cannot_be_met() {
    testing::WorkingFolder folder("output-lock-probe");
    fs::permissions("output", fs::perms::owner_write | fs::perms::owner_exec);
    const pid_t child = ::fork();
    if (child < 0) return "no child process can be started";
    if (child == 0) {
        if (!meet_permission_bits()) std::_Exit(3);
        const int fd = ::open("output", O_RDONLY | O_DIRECTORY);
        if (fd >= 0 || errno != EACCES) std::_Exit(4);
        std::_Exit(::faccessat(AT_FDCWD, "output", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : 5);
    }
    int status = 0;
    const bool waited = ::waitpid(child, &status, 0) == child;
    fs::permissions("output", fs::perms::owner_all);
    if (!waited || !WIFEXITED(status)) return "the child process that tries it did not end normally";
    switch (WEXITSTATUS(status)) {
        case 0: return "";
        case 3: return "this process cannot drop CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH";
        case 4: return "this process reads a folder of mode 300 all the same (the file system or a capability lets it)";
        default: return "the system does not say that this process may write a folder of mode 300";
    }
}

// A folder output/ that the program may not read: where it may write the folder (mode 300), the
// refusal says that reading is what is missing; where it may not write it either, the system's
// reason stands alone. The permission bits are met as the folder's owner (a process of root drops
// the capabilities that pass over them), in a child process.
TEST(OutputFolderLock, AFolderThatMayNotBeReadStopsTheProgramWithWordsTrueToItsMode) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string why_not = why_permission_bits_cannot_be_met();
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    struct Case {
        const char* what;
        fs::perms mode;
        const char* reason;
    };
    using fs::perms;
    const Case cases[] = {
        {"mode 300", perms::owner_write | perms::owner_exec,
         "Permission denied \\(the program must be allowed to read the folder, not only to write it\\)"},
        {"mode 000", perms::none, "Permission denied"},
        // No file can be made in it without the search right.
        {"mode 200", perms::owner_write, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::WorkingFolder folder("output-lock-mode");
        const std::string shown = (fs::current_path() / "output").string();
        fs::permissions("output", c.mode);
        EXPECT_EXIT(
            {
                if (!meet_permission_bits()) std::_Exit(3);
                lock_output_folder();
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(1),
            "^ERROR: the folder output/ of this working folder \\(" + shown +
                "\\) cannot be opened to take its lock: " + c.reason +
                "\\. This program ends before it writes anything: without the lock, another program could write "
                "its result files there at the same time\\.\n$");
        fs::permissions("output", perms::owner_all);
        EXPECT_TRUE(fs::is_empty("output"));
    }
}

// Without output/ at the start the program goes on (the set-up reports the missing folder); a
// folder made while it asks its questions is locked when the first result file goes into it, so
// that a second program cannot take it.
TEST(OutputFolderLock, AFolderMadeAfterTheStartIsLockedBeforeItsFirstFile) {
    GTEST_FLAG_SET(death_test_style, "fast");
    testing::WorkingFolder folder("output-lock-late");
    fs::remove("output");
    EXPECT_EXIT(
        {
            lock_output_folder();
            if (locked_output_folder() >= 0) std::_Exit(3);
            if (::mkdir("output", 0777) != 0) std::_Exit(4);
            const int file = open_regular_file("output/first.txt", O_CREAT | O_TRUNC);
            if (file < 0 || locked_output_folder() < 0) std::_Exit(5);
            // A second program's lock on the same folder is refused.
            const int second = ::open("output", O_RDONLY | O_DIRECTORY);
            std::_Exit(::flock(second, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace talven
