// Result paths resolved by their parts: every spelling of a path into output/ names a file of the
// folder the program locked, any other relative path a file of the working folder; a path with a
// ".." part names none, and no link on the way leads out of the folder the path starts from.
#include "control/result_path.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "basin/basin_test_support.hpp"
#include "control/output_file.hpp"
#include "control/output_folder_lock.hpp"

namespace talven {
namespace {

namespace fs = std::filesystem;

TEST(ResultPath, EverySpellingOfAPathResolvesToItsParts) {
    struct Case {
        const char* path;
        std::optional<ResultPath> resolved;  // nothing: no result file may have this path
    };
    const Case cases[] = {
        {"output/TALVEN.plus", ResultPath{PathStart::Output, "TALVEN.plus"}},
        {"output//grid/snowfall/PSNOW_198011090000.asc", ResultPath{PathStart::Output, "grid/snowfall/PSNOW_198011090000.asc"}},
        {"./output/grid/SWE/SWE_1.asc", ResultPath{PathStart::Output, "grid/SWE/SWE_1.asc"}},
        {"output/./grid/grid/LT/LT_1.asc", ResultPath{PathStart::Output, "grid/grid/LT/LT_1.asc"}},
        {".//output///grid/./x", ResultPath{PathStart::Output, "grid/x"}},
        {"output/output/x", ResultPath{PathStart::Output, "output/x"}},
        // Only the first part leads into output/; a part of another name is another folder.
        {"outputs/x", ResultPath{PathStart::WorkingFolder, "outputs/x"}},
        {" output/x", ResultPath{PathStart::WorkingFolder, " output/x"}},
        {"grids/output/x", ResultPath{PathStart::WorkingFolder, "grids/output/x"}},
        {"pln/output/output_200101010000.txt", ResultPath{PathStart::WorkingFolder, "pln/output/output_200101010000.txt"}},
        {"errorfile.log", ResultPath{PathStart::WorkingFolder, "errorfile.log"}},
        {"output/", ResultPath{PathStart::Output, ""}},
        // A colon is an ordinary character of a name.
        {"output/c:x", ResultPath{PathStart::Output, "c:x"}},
        {"run:1/x", ResultPath{PathStart::WorkingFolder, "run:1/x"}},
        // The rule of file names: not absolute, no ".." part.
        {"/grid/snowfall/x", std::nullopt},
        {"//output/./x", std::nullopt},
        {"x/../output/grid/x", std::nullopt},
        {"output/../x", std::nullopt},
        {"../output/x", std::nullopt},
        {"/tmp/../x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ResultPath> resolved = resolve_result_path(c.path);
        ASSERT_EQ(resolved.has_value(), c.resolved.has_value()) << c.path;
        if (!resolved) continue;
        EXPECT_EQ(resolved->start, c.resolved->start) << c.path;
        EXPECT_EQ(resolved->rest, c.resolved->rest) << c.path;
    }
}

// The same folder, by device and inode.
bool same_folder(int fd, const fs::path& folder) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(folder.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Without a lock (no folder was locked in this process) a path into output/ starts from output/ as
// it stands. A file is made where its path leads, and nowhere else: a link on the way is followed
// while it stays inside the folder the path starts from, whether its target is relative or an
// absolute path into that folder.
TEST(ResultPath, FilesAreMadeInTheFolderTheirPathLeadsTo) {
    testing::WorkingFolder folder("result-path-places");
    const fs::path outside = testing::scratch_folder("result-path-outside");
    const fs::path here = fs::current_path();
    fs::create_directories("output/grid/SWE");
    fs::create_directories("output/realgrid/MELT");
    fs::create_directories("grids/grid");
    fs::create_directory_symlink("output/grid", "linked-inside");
    fs::create_directory_symlink(outside, "output/grid/elsewhere");
    fs::create_directory_symlink("../..", "output/grid/above");
    fs::create_directory_symlink("realgrid", "output/relative-grid");
    fs::create_directory_symlink(here / "output" / "realgrid", "output/absolute-grid");
    fs::create_directory_symlink(here / "output", "absolute-output");
    // An absolute target spelled through ".." and a link of its own still names the folder.
    fs::create_directory_symlink(here / "grids" / ".." / "absolute-output" / "realgrid", "output/roundabout");
    fs::create_directory_symlink(here / "grids", "output/grids-of-the-working-folder");
    fs::create_directory_symlink(here / "output" / "missing", "output/absolute-missing");
    fs::create_directory_symlink(outside / "missing", "output/outside-missing");
    fs::create_directory_symlink("loop-b", "output/loop-a");
    fs::create_directory_symlink("loop-a", "output/loop-b");
    // A relative target that climbs above output/ and comes down into it again, and one that
    // climbs above it and stays out.
    fs::create_directory_symlink("../output/realgrid", "output/back-inside");
    fs::create_directory_symlink("../grids", "output/climbs-out");
    struct Case {
        const char* path;
        const char* folder;  // where the file is made, relative to the working folder
        int error;           // else why it is not
    };
    const Case cases[] = {
        {"output//grid/SWE/SWE_1.asc", "output/grid/SWE", 0},
        {"./output/grid/SWE/SWE_2.asc", "output/grid/SWE", 0},
        {"output/./grid/SWE/SWE_3.asc", "output/grid/SWE", 0},
        {"output/TALVEN.plus", "output", 0},
        {"grids/grid/a.asc", "grids/grid", 0},
        // A link that stays inside the folder the path starts from is followed.
        {"linked-inside/SWE/SWE_4.asc", "output/grid/SWE", 0},
        {"output/relative-grid/MELT/MELT_1.asc", "output/realgrid/MELT", 0},
        {"output/absolute-grid/MELT/MELT_2.asc", "output/realgrid/MELT", 0},
        {"absolute-output/grid/SWE/SWE_5.asc", "output/grid/SWE", 0},
        {"output/roundabout/MELT/MELT_3.asc", "output/realgrid/MELT", 0},
        {"output/back-inside/MELT/MELT_4.asc", "output/realgrid/MELT", 0},
        // A link that leads out of it is not: to a folder outside, or above output/ (into the
        // working folder, which a path into output/ does not reach), however its target is spelled.
        {"output/grid/elsewhere/c.asc", nullptr, EXDEV},
        {"output/grid/above/d.txt", nullptr, EXDEV},
        {"output/grids-of-the-working-folder/grid/g.asc", nullptr, EXDEV},
        {"output/outside-missing/h.asc", nullptr, EXDEV},
        {"output/climbs-out/grid/k.asc", nullptr, EXDEV},
        // A link inside to a folder that is not there, and links that lead round for ever.
        {"output/absolute-missing/i.asc", nullptr, ENOENT},
        {"output/loop-a/j.asc", nullptr, WAY_LINKS_WITHOUT_END},
        {"x/../output/e.txt", nullptr, EINVAL},
        {"output/missing/f.asc", nullptr, ENOENT},
        {"output/", nullptr, EISDIR},
    };
    for (const Case& c : cases) {
        {
            const ResultPlace at(c.path, ResultPlace::Check::None);
            EXPECT_EQ(at.error, c.error) << c.path;
            if (c.folder != nullptr) {
                EXPECT_TRUE(same_folder(at.folder, c.folder)) << c.path;
            }
        }
        const int fd = open_regular_file(c.path, O_CREAT | O_TRUNC);
        const int why = errno;
        if (fd >= 0) ::close(fd);
        if (c.folder == nullptr) {
            EXPECT_LT(fd, 0) << c.path;
            EXPECT_EQ(why, c.error) << c.path;
            continue;
        }
        ASSERT_GE(fd, 0) << c.path;
        const std::string name = fs::path(c.path).filename().string();
        EXPECT_TRUE(fs::is_regular_file(fs::path(c.folder) / name)) << c.path;
    }
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists("d.txt"));
    fs::remove_all(outside);
}

// Once the program has locked output/, a path into output/ names a file of the locked folder
// however it is spelled: output/ replaced after the lock stops the program when such a file is
// opened (so a grid file spelled "./output/" lands in no new output/), and the removal of a
// temporary file on the way out of a stop still reaches the folder locked.
TEST(ResultPath, EverySpellingIntoOutputReachesTheLockedFolder) {
    GTEST_FLAG_SET(death_test_style, "fast");
    testing::WorkingFolder folder("result-path-locked");
    const char* const spellings[] = {"output/x.asc", "output//x.asc", "./output/x.asc", "output/./x.asc"};
    for (const char* path : spellings) {
        EXPECT_EXIT(
            {
                lock_output_folder();
                if (::rename("output", "output-locked") != 0 || ::mkdir("output", 0777) != 0) std::_Exit(2);
                {
                    const ResultPlace at(path, ResultPlace::Check::None);
                    if (at.error != 0 || !same_folder(at.folder, "output-locked")) std::_Exit(3);
                }
                open_regular_file(path, O_CREAT | O_TRUNC);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "is no longer the folder this program locked")
            << path;
        EXPECT_TRUE(fs::is_empty("output")) << path;
        fs::remove_all("output");
        fs::rename("output-locked", "output");
    }
}

TEST(ResultPath, AGridFolderStaysInsideTheFolderItStartsFrom) {
    testing::WorkingFolder folder("result-path-inside");
    const fs::path outside = testing::scratch_folder("result-path-inside-target");
    fs::create_directories("output/grid");
    fs::create_directory_symlink(outside, "linked");
    fs::create_directory_symlink("..", "output/up");
    fs::create_directory_symlink("b", "output/a");
    fs::create_directory_symlink("a", "output/b");
    struct Case {
        const char* folder;
        int way;
    };
    const Case cases[] = {
        {"output/grid", 0},   {"output//grid", 0},   {"./output/grid", 0}, {"output/./grid", 0},
        {"results/grid", 0},  // not made yet: its files are refused when they are made
        // Above output/ and down into it again, as an absolute link into it is.
        {"output/up/output/grid", 0},
        {"x/../output/grid", EINVAL}, {"/tmp/grid", EINVAL}, {"linked/grid", EXDEV}, {"output/up/grid", EXDEV},
        {"output/a/grid", WAY_LINKS_WITHOUT_END},
    };
    for (const Case& c : cases) EXPECT_EQ(result_folder_way(c.folder), c.way) << c.folder;
    // The folder a result path must stay inside, in the words of the refusals.
    EXPECT_EQ(folder_kept_inside("./output//grid/SWE/"), "output/");
    EXPECT_EQ(folder_kept_inside("grids/grid/SWE/"), "the working folder");
    fs::remove_all(outside);
}

// A way that is refused is said naming the link: the link that leads out and its target, or, for
// a loop of links or a chain of more than 40, the link past the 40th and the folder that holds it.
// A chain of 40 links is followed to its end.
TEST(ResultPath, ARefusedWayNamesTheLinkAndItsTarget) {
    testing::WorkingFolder folder("result-path-way-words");
    const fs::path outside = testing::scratch_folder("result-path-way-words-target");
    fs::create_directories("output/grid");
    fs::create_directories("output/chain");
    fs::create_directory_symlink("b", "output/a");
    fs::create_directory_symlink("a", "output/b");
    // output/chain/l0 -> l1 -> ... -> l<n> -> ../grid: a chain of n + 1 links.
    const auto chain = [](int links) {
        const std::string name = "output/chain/" + std::to_string(links) + "-";
        for (int k = 0; k < links; ++k) {
            const std::string target = k + 1 < links ? std::to_string(links) + "-" + std::to_string(k + 1) : "../grid";
            fs::create_directory_symlink(target, name + std::to_string(k));
        }
        return name + "0";
    };
    const std::string chain_of_40 = chain(40);
    const std::string chain_of_41 = chain(41);
    fs::create_directory_symlink("../../climbs-out", "output/grid/up-and-out");
    // output/grid/via-hop -> hop/../../.., output/grid/hop -> sub: the ".." that leaves output/ is
    // via-hop's, read after hop was followed.
    fs::create_directories("output/grid/sub");
    fs::create_directory_symlink("sub", "output/grid/hop");
    fs::create_directory_symlink("hop/../../..", "output/grid/via-hop");
    fs::create_directory_symlink(outside, "output/grid/absolute-out");
    fs::create_directory_symlink(outside / "missing", "output-of-the-working-folder");
    struct Case {
        std::string path;
        int why;
        std::string clause;  // that of refusal_reason, after ": "
    };
    const Case cases[] = {
        {chain_of_40 + "/x.asc", 0, ""},
        {"output/a/grid/snowfall/PSNOW_198010010000.asc", WAY_LINKS_WITHOUT_END,
         "its way holds a loop of links, or more than 40 links: the walk met the link after the 40th, \"output/a\" "
         "(to \"b\"), in the folder \"output/\""},
        {chain_of_41 + "/x.asc", WAY_LINKS_WITHOUT_END,
         "its way holds a loop of links, or more than 40 links: the walk met the link after the 40th, "
         "\"output/chain/41-40\" (to \"../grid\"), in the folder \"output/chain\""},
        {"output/grid/up-and-out/x.asc", EXDEV,
         "the link \"output/grid/up-and-out\" (to \"../../climbs-out\") leads out of output/"},
        {"output/grid/via-hop/x.asc", EXDEV,
         "the link \"output/grid/via-hop\" (to \"hop/../../..\") leads out of output/"},
        {"output/grid/absolute-out/x.asc", EXDEV,
         "the link \"output/grid/absolute-out\" (to \"" + outside.string() + "\") leads out of output/"},
        {"output-of-the-working-folder/x.txt", EXDEV,
         "the link \"output-of-the-working-folder\" (to \"" + (outside / "missing").string() +
             "\") leads out of the working folder"},
    };
    for (const Case& c : cases) {
        const ResultPlace at(c.path, ResultPlace::Check::None);
        EXPECT_EQ(at.error, c.why) << c.path;
        if (c.why == 0) {
            EXPECT_TRUE(same_folder(at.folder, "output/grid")) << c.path;
            continue;
        }
        EXPECT_EQ(refusal_reason(c.why, c.path), ": " + c.clause) << c.path;
        // The folder itself, as the zones-for-cells file checks a folder of grid files.
        const std::string folder_path = c.path.substr(0, c.path.rfind('/'));
        EXPECT_EQ(result_folder_way(folder_path), c.why) << folder_path;
        EXPECT_EQ(way_fault_clause(folder_path, c.why, true), c.clause) << folder_path;
    }
    fs::remove_all(outside);
}

}  // namespace
}  // namespace talven
