// The monitor-file name of defaults.txt (OPTFILE) is taken without a question: a calibration tests
// it once, when it starts, and one that cannot be used stops the program there, before any model
// run, with the defaults error; a later pass, whose best set of the pass before lives only in
// memory, asks for another name instead where the name has become unusable in the meantime.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// A DDS pass from the method menu on: FK of every zone, NSE of subbasin 1, no iteration.
const std::string DDS_PASS_HEAD = "3\n" + FK_EVERY_ZONE_0_TO_1 + "1\n1\n1\n0\ny\n";
// With the default settings, after the method: nothing saved, quit.
const std::string DEFAULT_PASS = DDS_PASS_HEAD + "1\n0\n" + SAVE_NOTHING_AND_QUIT;

}  // namespace

TEST(DefaultMonitorName, ANameThatCannotBeUsedStopsTheCalibrationBeforeAnyModelRun) {
    struct Case {
        const char* label;
        const char* name;      // OPTFILE, quoted
        const char* action;    // a shell command in output/ that makes what stands there
        std::string refusal;   // the line after the defaults error's two lines
    };
    const Case cases[] = {
        {"missing folder", "nofolder/opt.txt", "true",
         "the folder output/nofolder does not exist (read: nofolder/opt.txt)"},
        {"link leading out", "out/opt.txt", "ln -s ../.. out",
         "the folder output/out cannot be used: the link \"output/out\" (to \"../..\") leads out of output/"},
        {"folder", "opt.txt", "mkdir opt.txt", "output/opt.txt is a folder"},
        {"named pipe", "opt.txt", "mkfifo opt.txt", "output/opt.txt is a named pipe, not a regular file"},
        {"link to a file", "opt.txt", "touch ../kept.txt && ln -s ../kept.txt opt.txt",
         "output/opt.txt is a symbolic link, which the program writes no result file through"},
        {"own file", "Pareto.txt", "true", "output/Pareto.txt is the listing of the Pareto front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto dir = basin_small_copy("default-monitor-name");
        set_default(dir, "OPTFILE", std::string("'") + c.name + "'");
        ASSERT_EQ(std::system(("cd '" + (dir / "output").string() + "' && " + c.action).c_str()), 0);
        const ProgramRun r = run_program(dir, CALIBRATION_SETUP + DEFAULT_PASS, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(" %%%%%%%%%%%%%%% optimization %%%%%%%%%%%%%%%\n Error in defaults file\n Press key to "
                             "terminate\n ERROR: OPTFILE in \"defaults.txt\": " + c.refusal + "\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("give another name"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("##### Start of optimization #####"), std::string::npos) << r.out;
        EXPECT_NE(read_file(dir / "errorfile.log").find(" Error #:  2\n"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "output" / "Pareto.txt"));
        fs::remove_all(dir);
    }
    // A name that can be used is made by the pass alone.
    const auto dir = basin_small_copy("default-monitor-name-usable");
    const ProgramRun r = run_program(dir, CALIBRATION_SETUP + DEFAULT_PASS, ONE_THREAD);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(read_file(dir / "output" / "opt.txt").find("run of optimization..."), std::string::npos);
}

// A first pass with a typed monitor name, continued at the final menu; a folder made under the
// default name meanwhile: the second pass, with the default settings, asks for another name and
// goes on.
TEST(DefaultMonitorName, ALaterPassAsksForAnotherName) {
    const auto dir = basin_small_copy("default-monitor-name-later");
    // Up to the final menu of the first pass (nothing saved); its answer, continue, comes after the folder.
    const std::string first_pass = DDS_PASS_HEAD + "3\nn\nn\ny\nfirst.txt\ny\n0\n" + "0\n";
    const std::string second_pass = "1\n" + DDS_PASS_HEAD + "1\nsecond.txt\n0\n" + SAVE_NOTHING_AND_QUIT;
    const ProgramRun r = run_program_acting_at(dir, CALIBRATION_SETUP + first_pass, "quit program [4]:",
                                               "mkdir output/opt.txt", second_pass, ONE_THREAD);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\n ERROR: output/opt.txt is a folder - give another name\n   name of file: "),
              std::string::npos)
        << r.out;
    EXPECT_NE(read_file(dir / "output" / "first.txt").find("run of optimization..."), std::string::npos);
    EXPECT_NE(read_file(dir / "output" / "second.txt").find("run of optimization..."), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir / "output" / "opt.txt"));
}
