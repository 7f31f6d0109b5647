// The lock on output/: a folder that cannot be opened for the lock stops the program with the
// system's reason (the program never runs without its lock), and a folder output/ made after the
// start is locked before the first file goes into it.
#include "control/output_folder_lock.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "basin/basin_test_support.hpp"
#include "control/output_file.hpp"

namespace talven {
namespace {

namespace fs = std::filesystem;

// The user id that a root test takes to meet the permission bits of output/.
constexpr uid_t NOBODY = 65534;

// Every descriptor of the process in use: the next open fails for want of one.
void use_every_descriptor() {
    while (::dup(0) >= 0) {
    }
}

// A folder output/ that may be written but not read (mode 300), as a user other than root meets
// it: root, whom permission bits do not stop, gives output/ and the working folder's search right
// to another user and becomes that user.
void meet_folder_without_read_permission() {
    if (::chmod("output", 0300) != 0) std::_Exit(3);
    if (::geteuid() != 0) return;
    if (::chown("output", NOBODY, NOBODY) != 0 || ::chmod(".", 0711) != 0) std::_Exit(4);
    if (::setresgid(NOBODY, NOBODY, NOBODY) != 0 || ::setresuid(NOBODY, NOBODY, NOBODY) != 0) std::_Exit(5);
}

TEST(OutputFolderLock, AFolderThatCannotBeOpenedForTheLockStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* what;
        void (*prepare)();
        const char* reason;
    };
    const Case cases[] = {
        {"no descriptor left", use_every_descriptor, "Too many open files"},
        {"mode 300", meet_folder_without_read_permission,
         "Permission denied \\(the program must be allowed to read the folder, not only to write it\\)"},
    };
    for (const Case& c : cases) {
        testing::WorkingFolder folder("output-lock-open");
        const std::string shown = (fs::current_path() / "output").string();
        EXPECT_EXIT(
            {
                c.prepare();
                lock_output_folder();
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(1),
            "^ERROR: the folder output/ of this working folder \\(" + shown +
                "\\) cannot be opened to take its lock: " + c.reason +
                "\\. This program ends before it writes anything: without the lock, another program could write "
                "its result files there at the same time\\.\n$")
            << c.what;
        fs::permissions("output", fs::perms::owner_all);
        EXPECT_TRUE(fs::is_empty("output")) << c.what;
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
