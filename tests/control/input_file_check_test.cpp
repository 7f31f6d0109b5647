#include <gtest/gtest.h>

#include <filesystem>

#include "control/console.hpp"
#include "control/input_file_check.hpp"
#include "e2e/run_program.hpp"

using namespace talven;
using talven::testing::scratch_folder;

// A file that exists but cannot be opened (a folder) is reported as a missing file is, and then
// named as what it is.
TEST(InputFileCheck, ExistingFilePassesMissingFileAndFolderAreReported) {
    const auto before = std::filesystem::current_path();
    const auto dir = scratch_folder("check-input");
    talven::testing::write_file(dir / "input" / "there.txt", "x");
    std::filesystem::create_directories(dir / "input" / "folder.txt");
    std::filesystem::current_path(dir);
    std::int32_t ok = -1;
    console_capture_begin();
    check_input_file_exists(Text50("there.txt"), ok);
    EXPECT_EQ(ok, 1);
    check_input_file_exists(Text50("missing.txt"), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(console_capture_end(), "\n ERROR: could not find file!\n");
    ok = -1;
    console_capture_begin();
    check_input_file_exists(Text50("folder.txt"), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(console_capture_end(),
              "\n ERROR: could not find file!\n ERROR: the file \"input/folder.txt\" is a folder, not a file\n");
    std::filesystem::current_path(before);
}
