// Result files of the end of a run are replaced whole: written under a temporary name and renamed
// into place, so the earlier file is never opened, and a kill leaves it whole (the kill itself is
// tested where each file is written: tests/control/whole_output_file_test.cpp and the writers'
// tests). The step files are written where they lie, for a reader to follow, and are emptied only
// once every one of them is known to be writable.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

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

// A run whose step file output/TALVEN.prec cannot be written (a folder stands in its place) stops
// at its first step, naming it, before it has emptied any other step file: the binary series
// files, which it opens first, and every file of the earlier run are left as they were, and the
// note on the steps written says that the run wrote none.
TEST(ReplacedFiles, RunThatCannotWriteAStepFileLeavesTheEarlierStepFilesWhole) {
    const auto dir = basin_small_copy("step-file-check");
    set_default(dir, "OUTPUTTYPE", "1");
    ASSERT_EQ(run_program(dir, SINGLE_RUN, ONE_THREAD).status, 0);
    fs::remove(dir / "output" / "TALVEN.prec");
    fs::create_directory(dir / "output" / "TALVEN.prec");
    const auto earlier = output_files(dir);
    const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("ERROR: cannot write the result file \"output/TALVEN.prec\""), std::string::npos) << r.err;
    // Nothing of this run was written: the note says so (the files there are the earlier run's).
    EXPECT_NE(r.out.find("NOTE: the result files in output/ hold no time step of this run."), std::string::npos)
        << r.out;
    const auto after = output_files(dir);
    ASSERT_EQ(output_names(dir), [&] {
        std::set<std::string> names;
        for (const auto& [name, text] : earlier) names.insert(name);
        return names;
    }());
    for (const char* name : {"TALVEN.precB", "TALVEN.plusB", "TALVEN.plus1B", "TALVEN.plus", "TALVEN.plus1",
                             "statevar.dmp", "TALVEN.runoffB", "runoff.txt", "stats.txt"})
        EXPECT_EQ(after.at(name), earlier.at(name)) << name;
    fs::remove_all(dir);
}
