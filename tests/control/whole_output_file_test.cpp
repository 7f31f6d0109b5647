// Files written whole: the new copy is made under a temporary name beside the file and renamed
// into place when it is whole, so a kill before the rename leaves the earlier file whole; a write
// that fails, and an error stop, leave the earlier file and no temporary file. A symbolic link in
// place of a result file is refused, whichever way the file is written, and its target is never
// made or written; so is a named pipe or a socket, which is never opened.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "basin/basin_test_support.hpp"
#include "control/output_file.hpp"
#include "control/stop.hpp"
#include "e2e/run_program.hpp"

using namespace talven;
using talven::testing::read_file;
using talven::testing::write_file;
namespace fs = std::filesystem;

namespace {

constexpr const char* EARLIER = "earlier run, whole\n";

// Ends the process as a kill at that moment would.
void kill_at_rename(const std::string&) { ::raise(SIGKILL); }

// Writes the lines of the new run to `path` as a Whole file and closes it.
void write_new(const std::string& path, int lines = 2) {
    OutputFile file;
    if (!file.open(path, false, stop_on_write_failure, Placement::Whole)) std::_Exit(2);
    for (int k = 1; k <= lines; ++k) file.line("new run, line " + std::to_string(k));
    file.close();
}

// More lines than the file-size limit below takes (a disk that fills up).
constexpr int MANY_LINES = 1000;

}  // namespace

TEST(WholeOutputFile, KillBeforeTheRenameLeavesTheEarlierFileWhole) {
    // The child is a fork at the statement, in the same scratch folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    talven::testing::WorkingFolder working("whole-kill");
    const fs::path dir = "output";
    const std::string path = (dir / "statevar.dmp").string();
    write_file(path, EARLIER);
    EXPECT_EXIT(
        {
            set_replace_hook(kill_at_rename);
            write_new(path);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(read_file(path), EARLIER);
    // The whole new copy lay beside it under the temporary name when the kill came.
    EXPECT_EQ(temporary_path(path), (dir / ".talven-new.statevar.dmp").string());
    EXPECT_EQ(read_file(temporary_path(path)), "new run, line 1\nnew run, line 2\n");

    // The next run starts its copy afresh and puts it in place.
    write_new(path);
    EXPECT_EQ(read_file(path), "new run, line 1\nnew run, line 2\n");
    EXPECT_FALSE(fs::exists(temporary_path(path)));
}

// A write that fails (a file-size limit of 4096 bytes under about 16 000 bytes of lines)
// stops the program naming the file; the earlier file stays and no temporary file is left. A file
// the program can do without is recorded the same way, and a stop while a Whole file is still open
// removes its temporary file too.
TEST(WholeOutputFile, FailedWriteAndErrorStopLeaveTheEarlierFileAndNoTemporaryFile) {
    // The child is a fork at the statement, in the same scratch folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    talven::testing::WorkingFolder working("whole-fail");
    const fs::path dir = "output";
    const std::string path = (dir / "runoff.txt").string();
    write_file(path, EARLIER);
    const auto limited = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    };
    EXPECT_EXIT(
        {
            limited();
            write_new(path, MANY_LINES);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "^ERROR: cannot write the result file \"" + path + "\": File too large\n$");
    EXPECT_EQ(read_file(path), EARLIER);
    EXPECT_FALSE(fs::exists(temporary_path(path)));
    EXPECT_EXIT(
        {
            limited();
            OutputFile file;
            if (!file.open(path, false, record_write_failure, Placement::Whole)) std::_Exit(2);
            for (int k = 1; k <= MANY_LINES; ++k) file.line("new run, line " + std::to_string(k));
            if (file.close()) std::_Exit(4);
            stop_program(0);
        },
        ::testing::ExitedWithCode(1),
        "^ERROR: the file \"" + path + "\" could not be written; the program ends with exit status 1.\n$");
    EXPECT_EQ(read_file(path), EARLIER);
    EXPECT_FALSE(fs::exists(temporary_path(path)));
    EXPECT_EXIT(
        {
            OutputFile file;
            if (!file.open(path, false, stop_on_write_failure, Placement::Whole)) std::_Exit(2);
            file.line("new run, line 1");
            if (!file.flush_whole_lines()) std::_Exit(4);
            if (!fs::exists(temporary_path(path))) std::_Exit(5);
            stop_with_message("ERROR: a stop in the middle");
        },
        ::testing::ExitedWithCode(1), "^ERROR: a stop in the middle\n$");
    EXPECT_EQ(read_file(path), EARLIER);
    EXPECT_FALSE(fs::exists(temporary_path(path)));
}

// A link in place of a result file, to a file outside the folder or dangling: refused with a line
// that names it, for a file written in place and for one written whole; the target is neither
// written nor made, the link stays. A folder reached through a link (output/ itself a link) is
// used as any folder.
TEST(WholeOutputFile, SymbolicLinkInPlaceOfAResultFileIsRefused) {
    // The child is a fork at the statement, in the same scratch folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    talven::testing::WorkingFolder working("result-link");
    const fs::path dir = ".";
    const fs::path here = fs::current_path();
    fs::remove("output");
    fs::create_directories("real");
    fs::create_directory_symlink("real", "output");
    write_file(dir / "outside.txt", EARLIER);
    fs::create_symlink(here / "outside.txt", "output/existing.txt");
    fs::create_symlink(here / "made-outside.txt", "output/dangling.txt");
    for (const Placement placement : {Placement::InPlace, Placement::Whole}) {
        for (const char* name : {"existing.txt", "dangling.txt"}) {
            const std::string path = (dir / "output" / name).string();
            SCOPED_TRACE(path + (placement == Placement::Whole ? " (whole)" : " (in place)"));
            EXPECT_EXIT(
                {
                    OutputFile file;
                    std::_Exit(file.open(path, false, stop_on_write_failure, placement) ? 0 : 5);
                },
                ::testing::ExitedWithCode(5),
                "^ERROR: the result file \"" + path +
                    "\" is a symbolic link: the program writes no result file through a link; remove the link\n$");
            EXPECT_TRUE(fs::is_symlink(path));
            EXPECT_FALSE(fs::exists(temporary_path(path)));
        }
        EXPECT_EQ(read_file(dir / "outside.txt"), EARLIER);
        EXPECT_FALSE(fs::exists(dir / "made-outside.txt"));
    }
    // Through the linked folder itself.
    write_new((dir / "output" / "plain.txt").string());
    EXPECT_EQ(read_file(dir / "real" / "plain.txt"), "new run, line 1\nnew run, line 2\n");
}

// A named pipe or a socket in place of a result file: refused with a line that names it, for a
// file written in place and for one written whole, and never opened so that the writer waits (a
// guard ends a child that hangs, which fails the case); the pipe and the socket stay.
TEST(WholeOutputFile, NamedPipeOrSocketInPlaceOfAResultFileIsRefused) {
    GTEST_FLAG_SET(death_test_style, "fast");
    talven::testing::WorkingFolder working("result-pipe");
    const fs::path dir = ".";
    const std::string pipe = (dir / "output" / "pipe.txt").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string socket_path = (dir / "output" / "socket.txt").string();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct Case {
        std::string path;
        const char* kind;
    };
    for (const Case& c : {Case{pipe, "a named pipe"}, Case{socket_path, "a socket"}}) {
        for (const Placement placement : {Placement::InPlace, Placement::Whole}) {
            SCOPED_TRACE(c.path + (placement == Placement::Whole ? " (whole)" : " (in place)"));
            EXPECT_EXIT(
                {
                    ::alarm(120);
                    OutputFile file;
                    std::_Exit(file.open(c.path, false, stop_on_write_failure, placement) ? 0 : 5);
                },
                ::testing::ExitedWithCode(5),
                "^ERROR: the result file \"" + c.path + "\" is " + c.kind +
                    ", not a regular file: the program writes its result files as regular files only; remove it\n$");
            EXPECT_FALSE(fs::exists(temporary_path(c.path)));
        }
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_socket(socket_path));
    ::close(bound);
}

// A folder under the temporary name of a file written whole: it cannot be removed as a file left
// by a killed run is; the refusal names it, not the result file, and leaves it and the earlier
// file as they were.
TEST(WholeOutputFile, FolderUnderTheTemporaryNameIsNamedAndLeft) {
    GTEST_FLAG_SET(death_test_style, "fast");
    talven::testing::WorkingFolder working("whole-temporary-folder");
    const fs::path dir = "output";
    const std::string path = (dir / "parameters.txt").string();
    write_file(path, EARLIER);
    fs::create_directories(temporary_path(path));
    EXPECT_EXIT(
        {
            OutputFile file;
            std::_Exit(file.open(path, false, stop_on_write_failure, Placement::Whole) ? 0 : 5);
        },
        ::testing::ExitedWithCode(5),
        "^ERROR: the folder \"" + temporary_path(path) + "\" stands under the name that the result file \"" + path +
            "\" is written under until it is whole; it is left as it is: remove it\n$");
    EXPECT_TRUE(fs::is_directory(temporary_path(path)));
    EXPECT_EQ(read_file(path), EARLIER);
}


// What keeps a file written whole from being made is seen before anything is made, in the words
// and with the errno of the open: a run looks at the files of its end before it starts. Nothing is
// made by the look, and what stands under the name stays.
TEST(WholeOutputFile, FileThatCannotBePlacedIsSeenBeforeAnythingIsMade) {
    GTEST_FLAG_SET(death_test_style, "fast");
    talven::testing::WorkingFolder working("whole-look-ahead");
    const fs::path dir = "output";
    write_file(dir / "earlier.txt", EARLIER);
    fs::create_symlink("earlier.txt", dir / "link.txt");
    fs::create_directories(dir / "folder.txt");
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
    write_file(dir / "taken.txt", EARLIER);
    fs::create_directories(temporary_path((dir / "taken.txt").string()));
    struct Case {
        const char* name;
        int why;           // errno of the refusal; 0 where the file can be placed
        std::string line;  // the line on standard error
    };
    const Case cases[] = {
        {"new.txt", 0, ""},
        {"earlier.txt", 0, ""},
        {"link.txt", ELOOP,
         "ERROR: the result file \"output/link.txt\" is a symbolic link: the program writes no result file through a "
         "link; remove the link\n"},
        {"folder.txt", EISDIR, ""},
        {"pipe.txt", ENXIO,
         "ERROR: the result file \"output/pipe.txt\" is a named pipe, not a regular file: the program writes its "
         "result files as regular files only; remove it\n"},
        {"taken.txt", EEXIST,
         "ERROR: the folder \"output/.talven-new.taken.txt\" stands under the name that the result file "
         "\"output/taken.txt\" is written under until it is whole; it is left as it is: remove it\n"},
    };
    const auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename().string());
        return found;
    };
    const std::set<std::string> before = names();
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        SCOPED_TRACE(path);
        // The look, and then the open, each with its errno as the exit status.
        EXPECT_EXIT(
            {
                ::alarm(120);
                std::_Exit(whole_file_can_be_placed(path) ? 0 : errno);
            },
            ::testing::ExitedWithCode(c.why), "^" + c.line + "$");
        if (c.why == 0) continue;
        EXPECT_EXIT(
            {
                ::alarm(120);
                OutputFile file;
                std::_Exit(file.open(path, false, stop_on_write_failure, Placement::Whole) ? 0 : errno);
            },
            ::testing::ExitedWithCode(c.why), "^" + c.line + "$");
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(read_file(dir / "earlier.txt"), EARLIER);
}
