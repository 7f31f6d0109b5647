#include <gtest/gtest.h>

#include <filesystem>

#include "control/console.hpp"
#include "control/input_file_check.hpp"
#include "e2e/run_program.hpp"

using namespace talven;
using talven::testing::scratch_folder;

TEST(InputFileCheck, ExistingFilePassesMissingFileIsReported) {
    const auto dir = scratch_folder("check-input");
    talven::testing::write_file(dir / "input" / "there.txt", "x");
    std::filesystem::current_path(dir);
    std::int32_t ok = -1;
    console_capture_begin();
    check_input_file_exists(Text50("there.txt"), ok);
    EXPECT_EQ(ok, 1);
    check_input_file_exists(Text50("missing.txt"), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(console_capture_end(), "\n ERROR: could not find file!\n");
}
