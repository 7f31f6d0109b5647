// The folder prefix of the grid files ("output_path:" of the zones-for-cells file) as the built
// program takes it: every spelling of output/ writes the grid files of the plain "output/" into
// the folder the run holds, also where output/ is a link to a folder outside the working folder;
// a prefix that is absolute or has a ".." part is refused at its line with error 20 before the
// run writes any grid file.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// The fixture's zones-for-cells file with the prefix on line 2.
std::string zones_with_prefix(const std::string& prefix) {
    return "output_path:\n" + prefix + "\n" + fixture_zones_for_cells();
}

// The grid files below `folder`, by their path below it as written (output/grid a link or not).
std::map<std::string, std::string> grid_files(const e2e_fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : e2e_fs::recursive_directory_iterator(folder / "grid"))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).generic_string()] = read_file(entry.path());
    return files;
}

}  // namespace

TEST(GridFolderPaths, EverySpellingOfOutputWritesIntoTheFolderTheRunHolds) {
    const auto plain = basin_small_copy("grid-prefix-plain");
    ASSERT_EQ(run_program(plain, SINGLE_RUN, ONE_THREAD).status, 0);
    const auto expected = grid_files(plain / "output");
    ASSERT_EQ(expected.size(), 36u);  // 12 grid folders, steps 1 to 3
    for (const char* prefix : {"output//", "./output/", "output/./", ".//output//./"}) {
        const auto dir = basin_small_copy("grid-prefix");
        write_file(dir / "input" / "zones_for_cells.txt", zones_with_prefix(prefix));
        const ProgramRun run = run_program(dir, SINGLE_RUN, ONE_THREAD);
        EXPECT_EQ(run.status, 0) << prefix << "\n" << run.err;
        EXPECT_EQ(grid_files(dir / "output"), expected) << prefix;
        e2e_fs::remove_all(dir);
    }
    // output/ a link to a folder outside the working folder: the folder the run locks, and the grid
    // files with the other result files in it.
    const auto dir = basin_small_copy("grid-prefix-linked-output");
    const auto elsewhere = scratch_folder("grid-prefix-linked-target");
    e2e_fs::remove(elsewhere);
    e2e_fs::rename(dir / "output", elsewhere);
    e2e_fs::create_directory_symlink(elsewhere, dir / "output");
    const ProgramRun run = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(grid_files(elsewhere), expected);
    e2e_fs::remove_all(dir);
    e2e_fs::remove_all(elsewhere);
    e2e_fs::remove_all(plain);
}

// The line of "output_path:" is taken whole, not read in free form: a colon is a character of a
// folder's name like any other, and the slashes are the prefix's own.
TEST(GridFolderPaths, AColonIsACharacterOfTheFolderName) {
    const auto plain = basin_small_copy("grid-prefix-colon-plain");
    ASSERT_EQ(run_program(plain, SINGLE_RUN, ONE_THREAD).status, 0);
    const auto expected = grid_files(plain / "output");
    const auto dir = basin_small_copy("grid-prefix-colon");
    e2e_fs::create_directories(dir / "output" / "run:1");
    e2e_fs::copy(dir / "output" / "grid", dir / "output" / "run:1" / "grid", e2e_fs::copy_options::recursive);
    write_file(dir / "input" / "zones_for_cells.txt", zones_with_prefix("output/run:1/"));
    const ProgramRun run = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(grid_files(dir / "output" / "run:1"), expected);
    e2e_fs::remove_all(dir);
    e2e_fs::remove_all(plain);
}

TEST(GridFolderPaths, PrefixOutsideTheWorkingFolderIsRefusedAtItsLine) {
    for (const char* prefix : {"x/../output/", "../", "/tmp/", "output/../output/"}) {
        const auto dir = basin_small_copy("grid-prefix-refused");
        write_file(dir / "input" / "zones_for_cells.txt", zones_with_prefix(prefix));
        const ProgramRun run = run_program(dir, SINGLE_RUN, ONE_THREAD);
        EXPECT_EQ(run.status, 1) << prefix;
        EXPECT_NE(run.out.find(" ERROR: zones-for-cells file input/zones_for_cells.txt, line 2: the output path \"" +
                               std::string(prefix) + "\" must be a relative folder inside the working folder"),
                  std::string::npos)
            << prefix << "\n" << run.out;
        EXPECT_NE(read_file(dir / "errorfile.log").find(" Error #: 20"), std::string::npos) << prefix;
        EXPECT_TRUE(grid_files(dir / "output").empty()) << prefix;
        e2e_fs::remove_all(dir);
    }
}

// Links among the grid folders that stay inside the folder the prefix starts from are followed,
// whether their target is relative or an absolute path into it: the grid files are those of the
// plain run, in the folder the links lead to.
TEST(GridFolderPaths, LinksThatStayInsideAreFollowed) {
    const auto plain = basin_small_copy("grid-links-plain");
    ASSERT_EQ(run_program(plain, SINGLE_RUN, ONE_THREAD).status, 0);
    const auto expected = grid_files(plain / "output");
    ASSERT_EQ(expected.size(), 36u);
    struct Case {
        const char* what;
        const char* prefix;
        const char* target;  // the link's target relative to its folder; nullptr: the absolute path
    };
    const Case cases[] = {
        {"output/grid a relative link to output/realgrid", "output/", "realgrid"},
        {"output/grid an absolute link to output/realgrid", "output/", nullptr},
        {"output/grid a relative link above output/ and back into it", "output/", "../output/realgrid"},
    };
    for (const Case& c : cases) {
        const auto dir = basin_small_copy("grid-links");
        write_file(dir / "input" / "zones_for_cells.txt", zones_with_prefix(c.prefix));
        e2e_fs::rename(dir / "output" / "grid", dir / "output" / "realgrid");
        e2e_fs::create_directory_symlink(c.target == nullptr ? dir / "output" / "realgrid" : e2e_fs::path(c.target),
                                         dir / "output" / "grid");
        const ProgramRun run = run_program(dir, SINGLE_RUN, ONE_THREAD);
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out << run.err;
        EXPECT_EQ(grid_files(dir / "output"), expected) << c.what;
        e2e_fs::remove_all(dir);
    }
    // A prefix through a link of the working folder whose absolute target is output/.
    const auto dir = basin_small_copy("grid-links-prefix");
    write_file(dir / "input" / "zones_for_cells.txt", zones_with_prefix("results/"));
    e2e_fs::create_directory_symlink(dir / "output", dir / "results");
    const ProgramRun run = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(grid_files(dir / "output"), expected);
    e2e_fs::remove_all(dir);
    e2e_fs::remove_all(plain);
}

// A grid folder below "<prefix>grid/" that is a link out of the folder the prefix starts from is
// named at the prefix's line, before the run writes anything there.
TEST(GridFolderPaths, AGridFolderThatLeadsOutIsRefusedAtThePrefixLine) {
    const auto dir = basin_small_copy("grid-folder-out");
    const auto elsewhere = scratch_folder("grid-folder-out-target");
    write_file(dir / "input" / "zones_for_cells.txt", zones_with_prefix("output/"));
    e2e_fs::remove(dir / "output" / "grid" / "SWE");
    e2e_fs::create_directory_symlink(elsewhere, dir / "output" / "grid" / "SWE");
    const ProgramRun run = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(" ERROR: zones-for-cells file input/zones_for_cells.txt, line 2: the grid folder "
                           "\"output/grid/SWE/\" cannot be used: the link \"output/grid/SWE\" (to \"" +
                           elsewhere.string() + "\") leads out of output/"),
              std::string::npos)
        << run.out << run.err;
    EXPECT_TRUE(grid_files(dir / "output").empty());
    EXPECT_TRUE(e2e_fs::is_empty(elsewhere));
    e2e_fs::remove_all(dir);
    e2e_fs::remove_all(elsewhere);
}

// A prefix without its closing slash ("output/mygrids" puts the grid files into
// output/mygridsgrid/..., which does not exist) with a window that holds steps of the period: the
// run stops at its first step, when it reads the zones-for-cells file, naming the first grid folder
// and the line of the prefix, and computes no further; with a window after the period (the
// fixture's hourly period has fewer than 9000 steps) the run writes no grid and ends as usual.
TEST(GridFolderPaths, AMissingGridFolderStopsTheRunAtItsFirstStepWhereTheWindowHoldsAStep) {
    struct Case {
        const char* nd_start;
        int status;
    };
    for (const Case c : {Case{"8000", 1}, Case{"20000", 0}}) {
        SCOPED_TRACE(c.nd_start);
        const auto dir = basin_small_copy("grid-folder-missing");
        set_default(dir, "OUTPUTTYPE", "1");
        // The fixture's file with its window of steps 1 to 3 replaced.
        const std::string fixture = fixture_zones_for_cells();
        write_file(dir / "input" / "zones_for_cells.txt", "output_path:\noutput/mygrids\nnd_start:\n" +
                                                             std::string(c.nd_start) + "\nnd_end:\n99999\n" +
                                                             fixture.substr(fixture.find("raster_header:")));
        const ProgramRun run = run_program(dir, SINGLE_RUN, ONE_THREAD);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        const std::string refusal = " ERROR: zones-for-cells file input/zones_for_cells.txt, line 2: the grid folder "
                                    "\"output/mygridsgrid/snowfall/\" cannot be used: it does not exist\n";
        const std::string note = " NOTE: the result files in output/ hold no time step of this run.\n";
        EXPECT_EQ(run.out.find(refusal) != std::string::npos, c.status == 1) << run.out;
        EXPECT_EQ(run.out.find(note) != std::string::npos, c.status == 1) << run.out;
        if (c.status == 1) {
            EXPECT_NE(read_file(dir / "errorfile.log").find(" Error #: 20"), std::string::npos);
        }
        EXPECT_TRUE(grid_files(dir / "output").empty());
        EXPECT_FALSE(e2e_fs::exists(dir / "output" / "mygridsgrid"));
        e2e_fs::remove_all(dir);
    }
}
