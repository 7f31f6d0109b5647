// A folder where the parameter selection table is expected is named as a folder, after the line of
// a file that cannot be opened: the typed name is asked again, and a table read from it is refused, never taken as an empty table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calibration/selection_table.hpp"
#include "control/console.hpp"
#include "control/input_file_check.hpp"
#include "e2e/run_program.hpp"

using namespace talven;

TEST(SelectionTableFolder, AFolderIsNamedAndRefused) {
    const auto dir = talven::testing::scratch_folder("selection-folder");
    std::filesystem::create_directories(dir / "input" / "sel.txt");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir);

    std::int32_t file_ok = 1;
    console_capture_begin();
    check_input_file_exists(Text50("sel.txt"), file_ok);
    EXPECT_EQ(console_capture_end(),
              "\n ERROR: could not find file!\n ERROR: the file \"input/sel.txt\" is a folder, not a file\n");
    EXPECT_EQ(file_ok, 0);

    SelectionTableReader table("sel.txt", 3);
    EXPECT_TRUE(table.refused());
    EXPECT_EQ(table.refusal(), "ERROR: could not read input/sel.txt: it is a folder, not a file!");
    SelectionRow row;
    EXPECT_FALSE(table.next_row(row));

    std::filesystem::current_path(before);
}
