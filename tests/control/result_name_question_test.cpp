// The question for a result-file name typed at the console: a new name is taken, an existing file
// is overwritten only on the answer 1, and a name that cannot be used is refused with its reason.
#include "control/result_name_question.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"

using namespace talven;
using talven::testing::scratch_folder;

TEST(ResultNameQuestion, NewExistingRefusedAndMonitorNames) {
    const auto dir = scratch_folder("check-output");
    std::filesystem::create_directories(dir / "output");
    std::filesystem::current_path(dir);
    std::int32_t again = -1;

    // A new name: accepted silently, an empty file is left behind.
    console_capture_begin();
    check_output_file_name("new.txt", again);
    EXPECT_EQ(console_capture_end(), "");
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "output" / "new.txt"));

    // An existing name: only the answer 1 overwrites.
    struct Case {
        const char* answer;
        int again;
    };
    for (const Case c : {Case{"1\n", 0}, Case{"2\n", 1}, Case{"0\n", 1}, Case{"3\n", 1}, Case{"-1\n", 1}}) {
        console_use_input_text(c.answer);
        console_capture_begin();
        check_output_file_name("new.txt", again);
        const std::string out = console_capture_end();
        EXPECT_EQ(again, c.again) << c.answer;
        const std::string question =
            "\n Warning: this file already exists!\n\noverwrite existing file [1]\nspecify other file name [2]: ";
        // Only the answer 1 is followed by one empty line.
        EXPECT_EQ(out, c.again == 0 ? question + "\n" : question);
    }

    // A name outside output/ is refused and asked again.
    for (const char* bad : {"../x.txt", "/tmp/x.txt", "sub/x.txt"}) {
        console_capture_begin();
        check_output_file_name(bad, again);
        console_capture_end();
        EXPECT_EQ(again, 1) << bad;
    }

    // A folder, and a file the program writes by itself, are refused at once, without the
    // overwrite question.
    std::filesystem::create_directories(dir / "output" / "runs");
    struct Refusal {
        const char* name;
        const char* message;
    };
    // So is a named pipe, which an open for writing would wait on for ever: a guard ends the test
    // if it hangs.
    ASSERT_EQ(::mkfifo((dir / "output" / "pipe.txt").c_str(), 0644), 0);
    ::alarm(120);
    for (const Refusal r : {Refusal{"runs", "\n ERROR: output/runs is a folder - give another name\n"},
                            Refusal{"statevar.dmp", "\n ERROR: output/statevar.dmp is the state file - give another name\n"},
                            Refusal{"pipe.txt", "\n ERROR: output/pipe.txt is a named pipe, not a regular file - give "
                                                "another name\n"}}) {
        console_capture_begin();
        check_output_file_name(r.name, again);
        EXPECT_EQ(console_capture_end(), r.message);
        EXPECT_EQ(again, 1) << r.name;
    }
    ::alarm(0);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "output" / "pipe.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "output" / "statevar.dmp"));

    // In a calibration the monitor file of the pass is refused without the overwrite question
    // (a saved result would replace the log of the calibration); outside one it is a name like
    // any other.
    talven::testing::write_file(dir / "output" / "opt.txt", "monitor rows\n");
    const std::int32_t run_mode = RUN_MODE;
    const Text50 monitor = OPTFILE;
    OPTFILE = "opt.txt";
    RUN_MODE = 1;
    console_capture_begin();
    check_output_file_name("opt.txt", again);
    EXPECT_EQ(console_capture_end(), "\n ERROR: output/opt.txt is the monitor file of this calibration - give another name\n");
    EXPECT_EQ(again, 1);
    EXPECT_EQ(talven::testing::read_file(dir / "output" / "opt.txt"), "monitor rows\n");
    RUN_MODE = 0;
    console_use_input_text("1\n");
    console_capture_begin();
    check_output_file_name("opt.txt", again);
    EXPECT_NE(console_capture_end().find("Warning: this file already exists!"), std::string::npos);
    EXPECT_EQ(again, 0);
    RUN_MODE = run_mode;
    OPTFILE = monitor;
    console_use_standard_input();
}

// A name not in quotes ends at a slash: "./x.txt" typed is read as ".", and the refusal says that
// the name was read up to a slash; "." typed alone is refused in the plain words, and the name in
// quotes is taken whole.
TEST(ResultNameQuestion, ANameCutAtASlashIsSaidToBeReadUpToIt) {
    const auto dir = scratch_folder("cut-name");
    std::filesystem::create_directories(dir / "output");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string no_file = "\n ERROR: a result file name must end in the name of a file (read: .";
    struct Case {
        const char* typed;
        std::string said;
        int again;
    };
    const Case cases[] = {
        {"./x.txt\n", no_file + ", up to a slash, which ends a name not in quotes) - give another name\n", 1},
        {"  ./x.txt  note\n", no_file + ", up to a slash, which ends a name not in quotes) - give another name\n", 1},
        {".\n", no_file + ") - give another name\n", 1},
        {"'./x.txt'\n", "", 0},
    };
    for (const Case& c : cases) {
        console_use_input_text(c.typed);
        bool cut_at_slash = false;
        const std::string name = read_name_answer(cut_at_slash);
        std::int32_t again = -1;
        console_capture_begin();
        check_output_file_name(name, again, cut_at_slash);
        EXPECT_EQ(console_capture_end(), c.said) << c.typed;
        EXPECT_EQ(again, c.again) << c.typed;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "output" / "x.txt"));
    console_use_standard_input();
    std::filesystem::current_path(before);
}
