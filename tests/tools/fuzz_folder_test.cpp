// The working folder of a fuzz target's process: made below the temporary folder the process is
// given ($TMPDIR) and gone with everything in it once the process has ended by exit(), as
// libFuzzer ends a run that found nothing.
#include "fuzz/fuzz_folder.hpp"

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

}  // namespace
}  // namespace talven::testing
