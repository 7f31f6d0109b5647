// The rule of result-file names: what is wrong with a name, in the words every caller shows, and
// which names pass.
#include "control/result_file_names.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "control/model_data.hpp"
#include "e2e/run_program.hpp"

using namespace talven;
using namespace std::string_literals;

TEST(ResultFileNames, FaultsInTheirWordsAndNamesThatPass) {
    const auto dir = talven::testing::scratch_folder("result-names");
    std::filesystem::create_directories(dir / "output" / "runs");
    std::filesystem::create_directories(dir / "output" / "res");
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_directory_symlink("../elsewhere", dir / "output" / "out");
    std::filesystem::create_directory_symlink(".", dir / "output" / "self");
    std::filesystem::create_directory_symlink("loop_b", dir / "output" / "loop_a");
    std::filesystem::create_directory_symlink("loop_a", dir / "output" / "loop_b");
    std::filesystem::create_directory_symlink("runs", dir / "output" / "also_runs");
    talven::testing::write_file(dir / "output" / "my runs.txt", "");
    std::filesystem::create_symlink("my runs.txt", dir / "output" / "to-file");
    // A link whose target climbs out of output/ after it has passed through a link that stays inside.
    std::filesystem::create_directories(dir / "output" / "runs" / "sub");
    std::filesystem::create_directory_symlink("runs", dir / "output" / "hop");
    std::filesystem::create_directory_symlink("hop/sub/../../..", dir / "output" / "climbs");
    const auto outside_folder = talven::testing::scratch_folder("result-names-outside");
    std::filesystem::create_directory_symlink(outside_folder, dir / "output" / "linked-out");
    std::filesystem::create_directory_symlink("runs", dir / "output" / "linked-runs");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::int32_t run_mode = RUN_MODE;
    const std::int32_t level = OUTPUTTYPE;
    const Text50 monitor = OPTFILE;
    RUN_MODE = 1;
    OUTPUTTYPE = 1;
    OPTFILE = "opt.txt";

    const std::string relative =
        "a result file name must be a relative name inside output/, without \"\\\" or a \"..\" folder part";
    // 26 two-byte letters: 26 characters, 52 bytes.
    std::string accents;
    for (int k = 0; k < 26; ++k) accents += "\xc3\xa9";
    struct Case {
        std::string name;
        NamedResult whose;
        std::string fault;  // empty: the name can be used
    };
    const Case cases[] = {
        {"", NamedResult::Saved, "a result file name cannot be empty"},
        {"op\0t.txt"s, NamedResult::Saved, "a result file name cannot hold a NUL character"},
        // A NUL is named before the length, so the name is never shown.
        {std::string(60, 'n') + "\0"s, NamedResult::Setting, "a result file name cannot hold a NUL character"},
        {std::string(51, 'a'), NamedResult::Monitor,
         "a result file name has at most 50 bytes (read: " + std::string(51, 'a') + ", 51 bytes)"},
        {accents, NamedResult::Saved, "a result file name has at most 50 bytes (read: " + accents + ", 52 bytes)"},
        {std::string(50, 'a'), NamedResult::Saved, ""},
        {"../x.txt", NamedResult::Saved, relative + " (read: ../x.txt)"},
        {"runs/../../x.txt", NamedResult::Saved, relative + " (read: runs/../../x.txt)"},
        {"/tmp/x.txt", NamedResult::Setting, relative + " (read: /tmp/x.txt)"},
        {"sub\\x.txt", NamedResult::Setting, relative + " (read: sub\\x.txt)"},
        {"..", NamedResult::Saved, relative + " (read: ..)"},
        {".", NamedResult::Saved, "a result file name must end in the name of a file (read: .)"},
        {"runs/", NamedResult::Saved, "a result file name must end in the name of a file (read: runs/)"},
        {"..x.txt", NamedResult::Saved, ""},
        // A colon is a character of a name like any other.
        {"c:x.txt", NamedResult::Saved, ""},
        {"runs/q:1.txt", NamedResult::Setting, ""},
        // A folder below output/ that exists takes the file; one that does not, or a link out of
        // output/, does not.
        {"runs/x.txt", NamedResult::Monitor, ""},
        {"./runs//x.txt", NamedResult::Saved, ""},
        {"sub/x.txt", NamedResult::Monitor, "the folder output/sub does not exist (read: sub/x.txt)"},
        {"my runs.txt/x.txt", NamedResult::Saved, "output/my runs.txt is no folder (read: my runs.txt/x.txt)"},
        // The part where the way stops at something that is no folder, not the whole folder part;
        // through a link, the part its target names.
        {"my runs.txt/b/x.txt", NamedResult::Saved, "output/my runs.txt is no folder (read: my runs.txt/b/x.txt)"},
        {"to-file/b/x.txt", NamedResult::Setting, "output/my runs.txt is no folder (read: to-file/b/x.txt)"},
        // A link that leads out, or a loop of links, is named with its target.
        {"out/x.txt", NamedResult::Saved,
         "the folder output/out cannot be used: the link \"output/out\" (to \"../elsewhere\") leads out of output/"},
        // The link whose target climbs out, not the last link followed on the way.
        {"climbs/x.txt", NamedResult::Saved,
         "the folder output/climbs cannot be used: the link \"output/climbs\" (to \"hop/sub/../../..\") leads out "
         "of output/"},
        {"loop_a/x.txt", NamedResult::Saved,
         "the folder output/loop_a cannot be used: its way holds a loop of links, or more than 40 links: the walk "
         "met the link after the 40th, \"output/loop_a\" (to \"loop_b\"), in the folder \"output/\""},
        // A file that lands where the program writes its own, however the name leads there.
        {"./statevar.dmp", NamedResult::Saved, "output/./statevar.dmp is the state file"},
        {"self/parameters.txt", NamedResult::Setting, "output/self/parameters.txt is the copy of the parameter file"},
        {"runs/statevar.dmp", NamedResult::Saved, ""},
        {"res/MC_var_1.txt", NamedResult::Setting,
         "output/res/MC_var_1.txt lies in output/res, the folder of the Monte Carlo run files"},
        {"runs/.talven-new.x.txt", NamedResult::Saved,
         "output/runs/.talven-new.x.txt is a file written under a temporary name until it is whole"},
        {"self/opt.txt", NamedResult::Saved, "output/self/opt.txt is the monitor file of this calibration"},
        // The monitor file of the calibration is refused to a saved result only.
        {"opt.txt", NamedResult::Saved, "output/opt.txt is the monitor file of this calibration"},
        {"opt.txt", NamedResult::Monitor, ""},
        {"opt.txt", NamedResult::Setting, ""},
        {"statevar.dmp", NamedResult::Monitor, "output/statevar.dmp is the state file"},
        {"TALVEN.prec", NamedResult::Setting, "output/TALVEN.prec is a result file of a model run at output level 1"},
        {"var_MET.txt", NamedResult::Saved, ""},  // written from output level 2 on
        {"runs", NamedResult::Saved, "output/runs is a folder"},
        {"runs", NamedResult::Setting, "output/runs is a folder"},
        // A link to a folder, outside or inside, is named as the link it is.
        {"linked-out", NamedResult::Saved,
         "output/linked-out is a symbolic link to the folder \"" + outside_folder.string() +
             "\", which the program writes no result file through"},
        {"linked-runs", NamedResult::Monitor,
         "output/linked-runs is a symbolic link to the folder \"runs\", which the program writes no result file through"},
        {"my runs.txt", NamedResult::Saved, ""},
    };

    for (const Case& c : cases) EXPECT_EQ(result_name_fault(c.name, c.whose), c.fault) << c.name;
    // "./x.txt" not in quotes is read up to its slash: the words say so.
    EXPECT_EQ(result_name_fault(".", NamedResult::Saved, true),
              "a result file name must end in the name of a file (read: ., up to a slash, which ends a name not in "
              "quotes)");
    // Two spellings of one file, and a folder reached through a link inside output/.
    EXPECT_TRUE(same_result_file("runs/q.txt", "./runs//q.txt"));
    EXPECT_TRUE(same_result_file("also_runs/q.txt", "runs/q.txt"));
    EXPECT_TRUE(same_result_file("self/q.txt", "q.txt"));
    EXPECT_FALSE(same_result_file("runs/q.txt", "q.txt"));
    // Outside a calibration the monitor file is a name like any other.
    RUN_MODE = 0;
    EXPECT_EQ(result_name_fault("opt.txt", NamedResult::Saved), "");
    // An output level outside 0 to 3 stops the run before any step file is written: no step file
    // name is the program's own.
    for (std::int32_t outside : {4, 7, -1}) {
        OUTPUTTYPE = outside;
        for (const char* step_file : {"TALVEN.prec", "monitor.txt", "00_avg_Year.txt"})
            EXPECT_EQ(result_name_fault(step_file, NamedResult::Setting), "") << outside << " " << step_file;
        EXPECT_EQ(result_name_fault("statevar.dmp", NamedResult::Setting), "output/statevar.dmp is the state file");
    }

    RUN_MODE = run_mode;
    OUTPUTTYPE = level;
    OPTFILE = monitor;
    std::filesystem::current_path(before);
    std::filesystem::remove_all(outside_folder);
}
