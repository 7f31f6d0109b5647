// The working folder of a fuzz target's process: made below the temporary folder the process is
// given ($TMPDIR) and gone with everything in it once the process has ended by exit(), as
// libFuzzer ends a run that found nothing.
#include "fuzz/fuzz_folder.hpp"
#include "fuzz/fuzz_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/run_program.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

TEST(FuzzWorkingFolder, IsMadeInTheTemporaryFolderAndRemovedWhenTheProcessEnds) {
    const fs::path tmp = scratch_folder("fuzz-folder");
    const fs::path note = scratch_folder("fuzz-folder-note") / "folder";
    // The process: enters its folder, writes a file below it there, notes the folder (once the
    // file is seen at its place) and ends by exit().
    EXPECT_EXIT(
        {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            const fs::path folder = fuzz::enter_working_folder();
            write_file("input/params.txt", "1\n");
            if (fs::equivalent(fs::current_path(), folder) && fs::is_regular_file(folder / "input" / "params.txt"))
                write_file(note, folder.string());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(fs::exists(note)) << "the process was not in its folder";
    const fs::path folder = read_file(note);
    EXPECT_EQ(folder.parent_path(), tmp);
    EXPECT_EQ(folder.filename().string().rfind("talven-fuzz-", 0), 0u) << folder;
    EXPECT_FALSE(fs::exists(folder)) << "left behind: " << folder;
    EXPECT_TRUE(fs::is_empty(tmp));
}

TEST(FuzzCommandLine, PathsMeanWhatTheyMeanWhereTheTargetWasStarted) {
    // The target leaves the folder it was started in at its first input; libFuzzer reads the
    // corpus folders and writes its findings after that, so every path but the program's own is made
    // absolute first.
    const fs::path here = fs::current_path();
    const std::string up = here.parent_path().string();
    struct Case {
        std::string arg, expected;
    };
    const std::string h = here.string();
    const Case cases[] = {
        {"../corpus/state_file", up + "/corpus/state_file"},
        {"corpus", h + "/corpus"},
        {"/abs/corpus", "/abs/corpus"},
        {"-runs=0", "-runs=0"},
        {"-max_total_time=10", "-max_total_time=10"},
        {"-artifact_prefix=findings/", "-artifact_prefix=" + h + "/findings/"},
        {"-artifact_prefix=findings/crash-", "-artifact_prefix=" + h + "/findings/crash-"},
        {"-exact_artifact_path=./out.bin", "-exact_artifact_path=" + h + "/out.bin"},
        {"-dict=keys.dict", "-dict=" + h + "/keys.dict"},
        {"-seed_inputs=a.txt,../b.txt", "-seed_inputs=" + h + "/a.txt," + up + "/b.txt"},
        {"-seed_inputs=@list.txt", "-seed_inputs=@" + h + "/list.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(fuzz::absolute_argument(c.arg), c.expected) << c.arg;

    // The whole command line: the program's path as given (libFuzzer stops with "argv[0] has been
    // modified" when it changes, so a target started as ./build-fuzz/x would not run at all), and
    // -max_len put before the flags given.
    std::string args[] = {"./build-fuzz/state_file_fuzz", "../corpus", "-max_len=100"};
    char* argv_given[] = {args[0].data(), args[1].data(), args[2].data(), nullptr};
    int argc = 3;
    char** argv = argv_given;
    fuzz::set_max_len(&argc, &argv, 2064);
    ASSERT_EQ(argc, 4);
    EXPECT_EQ(std::string(argv[0]), "./build-fuzz/state_file_fuzz");
    EXPECT_EQ(std::string(argv[1]), "-max_len=2064");
    EXPECT_EQ(std::string(argv[2]), up + "/corpus");
    EXPECT_EQ(std::string(argv[3]), "-max_len=100");
    EXPECT_EQ(argv[4], nullptr);
}

}  // namespace
}  // namespace talven::testing
