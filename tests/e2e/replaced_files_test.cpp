// Result files of the end of a run are replaced whole: written under a temporary name and renamed
// into place, so the earlier file is never opened, and a kill leaves it whole (the kill itself is
// tested where each file is written: tests/control/whole_output_file_test.cpp and the writers'
// tests). The step files are written where they lie, for a reader to follow, and are emptied only
// once every one of them is known to be writable.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <sys/stat.h>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Guard against a hang only; it starts once the working folder is set up.
constexpr int GUARD_SECONDS = 120;

// The inode of every file in output/: a file replaced by a rename has a new one, a file written
// where it lies keeps its own.
std::map<std::string, ino_t> inodes(const fs::path& dir) {
    std::map<std::string, ino_t> found;
    for (const auto& entry : fs::directory_iterator(dir / "output")) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) == 0) found[entry.path().filename().string()] = st.st_ino;
    }
    return found;
}

const char* const REPLACED[] = {"parameters.txt", "topology.txt", "runoff.txt", "stats.txt", "TALVEN.runoffB",
                                "statevar.dmp"};
const char* const STEP_FILES[] = {"TALVEN.prec", "TALVEN.plus", "TALVEN.plus1", "TALVEN.precB", "TALVEN.plusB",
                                  "TALVEN.plus1B"};

}  // namespace

TEST(ReplacedFiles, FilesOfTheRunsEndReplacedWholeStepFilesWrittenInPlace) {
    const auto dir = basin_small_copy("replaced-files");
    set_default(dir, "OUTPUTTYPE", "1");
    ASSERT_EQ(run_program(dir, SINGLE_RUN, ONE_THREAD).status, 0);
    const auto first = inodes(dir);
    const auto first_files = output_files(dir);
    ASSERT_EQ(run_program(dir, SINGLE_RUN, ONE_THREAD).status, 0);
    const auto second = inodes(dir);
    for (const auto& [name, inode] : second) EXPECT_NE(name.rfind(".talven-new.", 0), 0u) << name << " was left";
    for (const char* name : REPLACED) {
        ASSERT_TRUE(first.count(name) && second.count(name)) << name;
        EXPECT_NE(first.at(name), second.at(name)) << name << " was opened where it lay";
    }
    for (const char* name : STEP_FILES) {
        ASSERT_TRUE(first.count(name) && second.count(name)) << name;
        EXPECT_EQ(first.at(name), second.at(name)) << name;
    }
    // The same results again, the time stamps aside.
    for (const auto& [name, text] : output_files(dir))
        EXPECT_EQ(without_time_stamp(text), without_time_stamp(first_files.at(name))) << name;
    fs::remove_all(dir);
}

// A run whose step file cannot be written stops at its first step, naming it, before it has
// emptied any other step file: the binary series files, which it opens first, and every file of
// the earlier run are left as they were, and the note on the steps written says that the run
// wrote none. In the step file's place: a folder, or a named pipe, which an open for writing would
// wait on for ever (a guard ends such a run, which fails the case).
TEST(ReplacedFiles, RunThatCannotWriteAStepFileLeavesTheEarlierStepFilesWhole) {
    struct Case {
        const char* what;
        const char* level;  // OUTPUTTYPE
        const char* file;
        std::string why;  // the line on standard error before the writer's own, if any
    };
    const Case cases[] = {
        {"folder", "1", "TALVEN.prec", ""},
        {"named pipe", "2", "var_glac.txt",
         "ERROR: the result file \"output/var_glac.txt\" is a named pipe, not a regular file: the program writes its "
         "result files as regular files only; remove it\n"},
        {"named pipe", "1", "TALVEN.plus1B",
         "ERROR: the result file \"output/TALVEN.plus1B\" is a named pipe, not a regular file: the program writes its "
         "result files as regular files only; remove it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + c.file);
        const auto dir = basin_small_copy("step-file-check");
        set_default(dir, "OUTPUTTYPE", c.level);
        ASSERT_EQ(run_program(dir, SINGLE_RUN, ONE_THREAD).status, 0);
        const fs::path in_place = dir / "output" / c.file;
        fs::remove(in_place);
        if (std::string(c.what) == "folder")
            fs::create_directory(in_place);
        else
            ASSERT_EQ(::mkfifo(in_place.c_str(), 0644), 0);
        const auto earlier = output_files(dir);
        const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD + " timeout -k 10 " + std::to_string(GUARD_SECONDS));
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(c.why + "ERROR: cannot write the result file \"output/" + c.file + "\""), std::string::npos)
            << r.err;
        // Nothing of this run was written: the note says so (the files there are the earlier run's).
        EXPECT_NE(r.out.find("NOTE: the result files in output/ hold no time step of this run."), std::string::npos)
            << r.out;
        // Every file as the earlier run left it, but those written at the start.
        auto after = output_files(dir);
        auto before = earlier;
        for (const char* start : {"parameters.txt", "topology.txt"}) {
            EXPECT_EQ(after.erase(start), 1u) << start;
            before.erase(start);
        }
        EXPECT_EQ(after, before);
        EXPECT_TRUE(std::string(c.what) == "folder" ? fs::is_directory(in_place) : fs::is_fifo(in_place));
        fs::remove_all(dir);
    }
}

// The state file is put in place last of the files of a run's end, so that a statevar.dmp newer
// than the step files marks a run that ended: a run stopped at its last file (a link put in place
// of the statistics file after the run has looked at the files of its end, while it asks for the
// statistic options) has put the runoff file and TALVEN.runoffB in place but left the earlier
// statevar.dmp, and no temporary file; a run that ends puts no file of output/ in place after it.
TEST(ReplacedFiles, StateFileIsPutInPlaceLastOfTheRunsFiles) {
    const auto dir = basin_small_copy("state-file-last");
    set_default(dir, "OUTPUTTYPE", "1");
    ASSERT_EQ(run_program(dir, SINGLE_RUN, ONE_THREAD).status, 0);
    // The time of the last change of each entry, its rename included.
    const auto changed = [](const fs::path& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return std::pair<long long, long long>{-1, -1};
        return std::pair<long long, long long>{st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    };
    const auto last = changed(dir / "output" / "statevar.dmp");
    for (const auto& entry : fs::directory_iterator(dir / "output"))
        EXPECT_LE(changed(entry.path()), last) << entry.path().filename() << " was put in place after statevar.dmp";

    for (const char* name : {"statevar.dmp", "runoff.txt", "TALVEN.runoffB"})
        write_file(dir / "output" / name, "earlier run\n");
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.txt");
    write_file(outside, "outside the working folder\n");
    fs::remove(dir / "output" / "stats.txt");
    // The answers up to the statistic options, then, once that question is asked, the link and the
    // rest.
    const ProgramRun r = run_program_acting_at(dir, "1\ny\n1\n1\n1\n", "select statistic option:",
                                               "ln -s '" + outside.string() + "' output/stats.txt", "0\n\n", ONE_THREAD);
    ASSERT_TRUE(fs::is_symlink(dir / "output" / "stats.txt")) << r.out << r.err;
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("ERROR: the result file \"output/stats.txt\" is a symbolic link"), std::string::npos) << r.err;
    EXPECT_NE(read_file(dir / "output" / "runoff.txt"), "earlier run\n");
    EXPECT_NE(read_file(dir / "output" / "TALVEN.runoffB"), "earlier run\n");
    EXPECT_EQ(read_file(dir / "output" / "statevar.dmp"), "earlier run\n");
    EXPECT_EQ(read_file(outside), "outside the working folder\n");
    for (const auto& entry : fs::directory_iterator(dir / "output"))
        EXPECT_NE(entry.path().filename().string().rfind(".talven-new.", 0), 0u) << entry.path() << " was left";
    fs::remove(outside);
    fs::remove_all(dir);
}
