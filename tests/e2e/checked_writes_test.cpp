// Writes checked to their end. A result file on a full device fails the run with exit status 1
// and a message naming it, whether the failure shows while the file is written (a large file) or
// only when it is closed (a small file whose one write happens at the close). A console that
// cannot be written ends the run at the next answer, reported on standard error with status 1; a
// console reader that has gone ends the program by SIGPIPE, as from a shell.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Guard against a hang only; it starts once the working folder is set up.
constexpr int GUARD_SECONDS = 300;

}  // namespace

// One writer of each family with a symbolic link in place of its file: to /dev/full, to a file
// outside the working folder, and dangling (its target would be made outside). The run stops with
// status 1 and a line naming the link; the link stays, and what it points to is neither written
// nor made. Every one stops the run before the model has computed a step: the files of the run's
// end are looked at when the run starts, in the words of their writers. (A write that fails on a full disk is reported in the same words as before the links
// were refused: tests/control/whole_output_file_test.cpp, the state file's and the monitor
// file's tests under a file-size limit.)
TEST(CheckedWrites, ResultFileThatIsALinkStopsNamingIt) {
    struct Case {
        const char* family;
        const char* file;
        const std::string& answers;
        const char* closing;  // the writer's own words that follow, on standard error or the console
    };
    const Case cases[] = {
        {"text file written whole at start", "topology.txt", SINGLE_RUN,
         "ERROR: cannot create \"output/topology.txt\""},
        {"text file written in place", "TMMON_calc_200010-200110.txt", SINGLE_RUN_TMMON_CALCULATED,
         " ERROR: cannot create output/TMMON_calc_200010-200110.txt\n"},
        {"state file", "statevar.dmp", SINGLE_RUN, " Error opening statevar.dmp"},
        {"runoff file", "runoff.txt", SINGLE_RUN, "ERROR: cannot create the result file \"output/runoff.txt\""},
        {"statistics file", "stats.txt", SINGLE_RUN, "ERROR: cannot create the result file \"output/stats.txt\""},
        {"statistics file of run mode 2", "stats.txt", RUN_MODE_2,
         "ERROR: cannot create the result file \"output/stats.txt\""},
        {"binary file", "TALVEN.runoffB", SINGLE_RUN,
         "ERROR: cannot write the result file \"output/TALVEN.runoffB\""},
        {"step file", "TALVEN.plus1", SINGLE_RUN, "ERROR: cannot write the result file \"output/TALVEN.plus1\""},
    };
    for (const Case& c : cases) {
        for (const char* target : {"/dev/full", "outside", "dangling"}) {
            SCOPED_TRACE(std::string(c.family) + ": " + c.file + " -> " + target);
            const auto dir = basin_small_copy("result-link");
            const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.txt");
            const fs::path points_to = std::string(target) == "/dev/full" ? fs::path("/dev/full") : outside;
            if (std::string(target) == "outside") write_file(outside, "outside the working folder\n");
            fs::create_symlink(points_to, dir / "output" / c.file);
            if (std::string(c.family) == "step file") set_default(dir, "OUTPUTTYPE", "1");
            const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.err.find(std::string("ERROR: the result file \"output/") + c.file +
                                 "\" is a symbolic link: the program writes no result file through a link; remove "
                                 "the link\n"),
                      std::string::npos)
                << r.err;
            EXPECT_NE((r.out + r.err).find(c.closing), std::string::npos) << r.out << r.err;
            EXPECT_TRUE(fs::is_symlink(dir / "output" / c.file));
            // The model run's closing lines, in every run mode.
            const bool model_ran = r.out.find(" Time elapsed: ") != std::string::npos;
            EXPECT_FALSE(model_ran) << r.out;
            if (std::string(target) == "outside") {
                EXPECT_EQ(read_file(outside), "outside the working folder\n");
            }
            if (std::string(target) == "dangling") {
                EXPECT_FALSE(fs::exists(outside));
            }
            fs::remove(outside);
            fs::remove_all(dir);
        }
    }
}

// Standard output on a full device and closed: the first prompt cannot be written, so the run ends
// at its first answer, before the model runs, and says on standard error that its console output
// is lost. The files written before the dialogue are those of a run with a working console; no
// result of the model run is written.
TEST(CheckedWrites, ConsoleThatCannotBeWrittenEndsWithStatusOne) {
    const auto reference = basin_small_copy("console-reference");
    {
        ChildProgram child(reference, SINGLE_RUN, 0, ConsoleOut::Null);
        ASSERT_TRUE(child.started());
        const int status = child.finish(GUARD_SECONDS);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.err();
    }
    const auto expected = output_files(reference);
    ASSERT_FALSE(expected.empty());

    for (const ConsoleOut console : {ConsoleOut::FullDevice, ConsoleOut::Closed}) {
        SCOPED_TRACE(console == ConsoleOut::FullDevice ? "standard output on /dev/full" : "standard output closed");
        const auto dir = basin_small_copy("console-lost");
        ChildProgram child(dir, SINGLE_RUN, 0, console);
        ASSERT_TRUE(child.started());
        const int status = child.finish(GUARD_SECONDS);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 1) << child.err();
        EXPECT_EQ(child.err(),
                  "ERROR: the console output (standard output) could not be written; the program ends with exit "
                  "status 1.\n");
        const auto written = output_files(dir);
        EXPECT_EQ(written.count("TALVEN.runoffB"), 0u);
        EXPECT_LT(written.size(), expected.size());
        for (const auto& [name, text] : written) {
            const auto it = expected.find(name);
            ASSERT_NE(it, expected.end()) << name;
            EXPECT_EQ(text, it->second) << name;
        }
        fs::remove_all(dir);
    }
    fs::remove_all(reference);
}

// A console reader that goes away early (`talven | head -1`): the next write of the console ends
// the program by SIGPIPE, as it ends any program of the shell.
TEST(CheckedWrites, ConsoleReaderGoneEndsTheProgramBySigpipe) {
    const auto dir = basin_small_copy("console-pipe");
    ChildProgram child(dir, SINGLE_RUN, 0, ConsoleOut::PipeWithoutReader);
    ASSERT_TRUE(child.started());
    const int status = child.finish(GUARD_SECONDS);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
    fs::remove_all(dir);
}

// The files of a run's end are looked at only where the run writes them: run mode 2 writes no
// state file, and a calibration none of the files of defaults.txt (it writes the names typed at
// its save menu). A link in their place lets such a run end as it does without it, and stays.
// Where a run does write the file, a folder under its temporary name stops it before the model
// runs too, named as when the file is written.
TEST(CheckedWrites, FilesOfTheRunsEndAreLookedAtWhereTheRunWritesThem) {
    // A DDS pass without iterations on FK of every zone, NSE of subbasin 1; nothing saved, quit.
    const std::string calibration = "1\ny\n2\n1\n1\n3\n" "1\n1\n14\n-1\n0\n1\ny\n" "1\n1\n1\n0\ny\n" "1\n0\n" "0\n4\n";
    struct Case {
        const char* label;
        const std::string answers;
        std::vector<const char*> links;
    };
    const Case cases[] = {
        {"run mode 2", RUN_MODE_2, {"statevar.dmp"}},
        {"calibration", calibration, {"runoff.txt", "stats.txt", "TALVEN.runoffB", "statevar.dmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto dir = basin_small_copy("end-files-not-written");
        const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.txt");
        write_file(outside, "outside the working folder\n");
        for (const char* name : c.links) fs::create_symlink(outside, dir / "output" / name);
        const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("#### End of program ####"), std::string::npos) << r.out;
        for (const char* name : c.links) EXPECT_TRUE(fs::is_symlink(dir / "output" / name)) << name;
        EXPECT_EQ(read_file(outside), "outside the working folder\n");
        fs::remove(outside);
        fs::remove_all(dir);
    }

    const auto dir = basin_small_copy("end-file-temporary-folder");
    fs::create_directories(dir / "output" / ".talven-new.runoff.txt");
    const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("ERROR: the folder \"output/.talven-new.runoff.txt\" stands under the name that the result "
                         "file \"output/runoff.txt\" is written under until it is whole; it is left as it is: remove "
                         "it\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("ERROR: cannot create the result file \"output/runoff.txt\"\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(" Time elapsed: "), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_directory(dir / "output" / ".talven-new.runoff.txt"));
    fs::remove_all(dir);
}
