// Which folders make removes and builds in: `make clean` removes a build folder whole and a build
// writes into one, so a folder is taken only when it is absent, empty, or a build folder that
// cmake made for this source tree in that very folder. Any other - the sources, `.git`, a folder
// beside the tree or elsewhere that holds files, the tree itself or a folder above it, a build
// folder of another tree, a name that cmake and the shell resolve apart - is refused, naming the
// variable and why, before anything is removed or written. And the number of jobs of a build, a
// whole number from 1 to 9999. Tried for real on a copy of the Makefile and its folder check in a
// scratch tree, whose every file must stay where a folder is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

// The test may itself run under make: its settings are not passed on.
const std::vector<std::string> NO_MAKE_SETTINGS = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
const std::vector<std::string> FOLDER_VARIABLES = {"BUILD", "BUILD_PROGRAM", "BUILD_SAN", "BUILD_FUZZ"};

// A source tree `dir`/tree with the Makefile, its folder check and a CMakeLists.txt of a project
// without a language, which cmake configures in a moment.
fs::path scratch_tree(const fs::path& dir) {
    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "tools");
    fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "Makefile", tree / "Makefile");
    fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "tools" / "build_folder_check.sh", tree / "tools" / "build_folder_check.sh");
    write_file(tree / "CMakeLists.txt", "cmake_minimum_required(VERSION 3.20)\nproject(scratch NONE)\n");
    return tree;
}

// Makes `build` a build folder of the sources in `source`, as cmake makes one.
void configure(const fs::path& source, const fs::path& build) {
    const CommandResult r = run_command({TALVEN_CMAKE_COMMAND, "-S", source.string(), "-B", build.string()}, {}, 120);
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(fs::exists(build / "CMakeCache.txt"));
}

// Every file and folder under `dir`, with each file's size: what a command removed or wrote shows.
std::map<std::string, std::uintmax_t> snapshot(const fs::path& dir) {
    std::map<std::string, std::uintmax_t> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
        entries[e.path().string()] = e.is_regular_file() && !e.is_symlink() ? e.file_size() : 0;
    return entries;
}

// make in `tree` with `arguments`; each build folder variable not named in `env` is set on the
// command line to an absent folder of the tree, so that none comes from the test's environment.
CommandResult make_in(const fs::path& tree, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {"make", "-C", tree.string(), "--no-print-directory"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> all_env = NO_MAKE_SETTINGS;
    all_env.insert(all_env.end(), env.begin(), env.end());
    for (const std::string& v : FOLDER_VARIABLES) {
        bool given = false;
        for (const std::string& s : arguments)  // BUILD=x, or --eval=override BUILD=x
            given = given || s.rfind(v + "=", 0) == 0 || s.find(" " + v + "=") != std::string::npos;
        for (const std::string& s : env) given = given || s.rfind(v + "=", 0) == 0;
        if (!given) argv.push_back(v + "=absent-" + v);
    }
    return run_command(argv, all_env, 120);
}

// The target that builds in the folder each variable names.
std::string build_target_of(const std::string& variable) {
    if (variable == "BUILD") return "build";
    if (variable == "BUILD_PROGRAM") return "program";
    if (variable == "BUILD_SAN") return "test-checked";
    return "fuzz-build";
}

enum class Given { CommandLine, Environment, Eval };

TEST(BuildFolder, AFolderThatIsNoBuildFolderOfThisTreeIsNeitherRemovedNorWritten) {
    const fs::path dir = scratch_folder("build-folder-refused");
    const fs::path tree = scratch_tree(dir);
    write_file(tree / "src" / "main.cpp", "int main() {}\n");
    write_file(tree / ".git" / "HEAD", "ref: refs/heads/main\n");
    write_file(tree / "notes.txt", "a file\n");
    write_file(dir / "x" / "kept", "");  // ../x, beside the tree
    write_file(dir / "elsewhere" / "kept", "");
    // A build folder that cmake made for another source tree, and one it made for this tree in
    // another folder and that was copied into the tree.
    write_file(dir / "other" / "CMakeLists.txt", "cmake_minimum_required(VERSION 3.20)\nproject(other NONE)\n");
    configure(dir / "other", tree / "other-build");
    configure(tree, dir / "made-there");
    fs::copy(dir / "made-there", tree / "copied", fs::copy_options::recursive);
    const std::string elsewhere = (dir / "elsewhere").string();

    const char* no_cache = "holds files and no CMakeCache.txt, so it is no build folder that cmake made";
    const char* tree_or_above = "is this source tree or a folder that holds it";
    struct Case {
        std::string variable;
        std::string value;
        Given given;
        std::string fault;
    };
    const Case cases[] = {
        {"BUILD", "src", Given::CommandLine, no_cache},
        {"BUILD_SAN", ".git", Given::CommandLine, no_cache},
        {"BUILD", ".git", Given::Environment, no_cache},
        {"BUILD_PROGRAM", "../x", Given::CommandLine, no_cache},
        {"BUILD", "../x", Given::Environment, no_cache},
        {"BUILD_FUZZ", elsewhere, Given::CommandLine, no_cache},
        {"BUILD_PROGRAM", elsewhere, Given::Environment, no_cache},
        {"BUILD", "src", Given::Eval, no_cache},
        {"BUILD", "..", Given::Eval, tree_or_above},
        {"BUILD_SAN", ".", Given::CommandLine, tree_or_above},
        {"BUILD", tree.string(), Given::Environment, tree_or_above},
        {"BUILD_FUZZ", "/", Given::CommandLine, tree_or_above},
        {"BUILD", "a/../../x", Given::CommandLine, "has '..' after a folder name"},
        {"BUILD_PROGRAM", "src/..", Given::CommandLine, "has '..' after a folder name"},
        {"BUILD", "other-build", Given::CommandLine,
         "is a build folder of the sources in '" + (dir / "other").string() + "', not of this source tree"},
        {"BUILD_SAN", "copied", Given::Environment, "holds a CMakeCache.txt that cmake wrote in another folder"},
        {"BUILD", "notes.txt", Given::CommandLine, "is not a folder"},
    };
    const auto before = snapshot(dir);
    for (const Case& c : cases) {
        const std::string setting = c.variable + "=" + c.value;
        for (const std::string& target : {std::string("clean"), build_target_of(c.variable)}) {
            SCOPED_TRACE("make " + target + " with " + setting +
                         (c.given == Given::Environment ? " from the environment"
                                                        : c.given == Given::Eval ? " from --eval override" : ""));
            std::vector<std::string> arguments = {target};
            std::vector<std::string> env;
            if (c.given == Given::CommandLine) arguments.push_back(setting);
            if (c.given == Given::Environment) env.push_back(setting);
            if (c.given == Given::Eval) arguments.push_back("--eval=override " + setting);
            const CommandResult r = make_in(tree, arguments, env);
            EXPECT_EQ(r.status, 2) << r.output;
            EXPECT_NE(r.output.find("the build folder " + c.variable + "='" + c.value + "' " + c.fault),
                      std::string::npos)
                << r.output;
            EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
            EXPECT_EQ(snapshot(dir), before) << "a file was removed or written\n" << r.output;
        }
    }
}

TEST(BuildFolder, AnAbsentOrEmptyFolderOrABuildFolderOfThisTreeIsTaken) {
    // `make clean` removes what is there of each and nothing else; a build is listed (make -n)
    // with the folder as it was given.
    const fs::path dir = scratch_folder("build-folder-taken");
    const fs::path tree = scratch_tree(dir);
    write_file(tree / "src" / "main.cpp", "int main() {}\n");
    fs::create_directories(tree / "empty");
    configure(tree, tree / "made");
    configure(tree, dir / "made-beside");
    struct Case {
        std::string variable;
        std::string value;
        bool from_environment;
        fs::path folder;  // what the name stands for
    };
    const Case cases[] = {
        {"BUILD", "absent", false, tree / "absent"},
        {"BUILD_SAN", "../absent-beside", true, dir / "absent-beside"},
        {"BUILD_PROGRAM", "empty", false, tree / "empty"},
        {"BUILD", "made", false, tree / "made"},
        {"BUILD_FUZZ", "../made-beside", true, dir / "made-beside"},
    };
    for (const Case& c : cases) {
        const std::string setting = c.variable + "=" + c.value;
        SCOPED_TRACE(setting + (c.from_environment ? " from the environment" : ""));
        const std::vector<std::string> env = c.from_environment ? std::vector<std::string>{setting} : std::vector<std::string>{};
        const std::vector<std::string> on_line = c.from_environment ? std::vector<std::string>{} : std::vector<std::string>{setting};
        std::vector<std::string> arguments = {"-n", build_target_of(c.variable)};
        arguments.insert(arguments.end(), on_line.begin(), on_line.end());
        CommandResult r = make_in(tree, arguments, env);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("-B " + c.value + " "), std::string::npos) << r.output;

        auto expected = snapshot(dir);
        for (auto it = expected.begin(); it != expected.end();)
            it = it->first.rfind(c.folder.string(), 0) == 0 ? expected.erase(it) : std::next(it);
        arguments = {"clean"};
        arguments.insert(arguments.end(), on_line.begin(), on_line.end());
        r = make_in(tree, arguments, env);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(fs::exists(c.folder)) << r.output;
        EXPECT_EQ(snapshot(dir), expected) << "something else was removed\n" << r.output;
    }
}

TEST(BuildFolder, TheReleaseBuildFolderOfThisProjectIsTakenForCleanAndBuild) {
    // The folder these tests were built in was made by cmake for the project's own tree: make
    // lists its removal and its build (make -n, so that nothing is removed).
    for (const char* target : {"clean", "build"}) {
        SCOPED_TRACE(target);
        const CommandResult r = make_in(TALVEN_SOURCE_DIR, {"-n", target, std::string("BUILD=") + TALVEN_BINARY_DIR});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(std::string(" ") + TALVEN_BINARY_DIR + " "), std::string::npos) << r.output;
    }
}

TEST(BuildFolder, ANameOfLettersDigitsAndDotsDashesSlashesIsTaken) {
    // Ordinary names go to the commands as they are: `make clean` removes those build folders and
    // nothing beside them.
    const fs::path dir = scratch_folder("build-folder-names");
    const fs::path tree = scratch_tree(dir);
    const std::vector<std::string> settings = {"BUILD=build-x", "BUILD_PROGRAM=out/b.1", "BUILD_SAN=check_2+san",
                                               "BUILD_FUZZ=./fuzz.d/x_y"};
    for (const char* folder : {"build-x", "out/b.1", "check_2+san", "fuzz.d/x_y"}) configure(tree, tree / folder);
    write_file(tree / "out" / "kept", "");
    write_file(tree / "fuzz.d" / "kept", "");
    std::vector<std::string> arguments = {"-n", "example"};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    CommandResult r = make_in(tree, arguments);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("-B out/b.1 -G Ninja"), std::string::npos) << r.output;
    arguments = {"clean"};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    r = make_in(tree, arguments);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("rm -rf build-x out/b.1 check_2+san ./fuzz.d/x_y"), std::string::npos) << r.output;
    for (const char* folder : {"build-x", "out/b.1", "check_2+san", "fuzz.d/x_y"})
        EXPECT_FALSE(fs::exists(tree / folder)) << folder;
    EXPECT_TRUE(fs::exists(tree / "Makefile"));
    EXPECT_TRUE(fs::exists(tree / "out" / "kept"));
    EXPECT_TRUE(fs::exists(tree / "fuzz.d" / "kept"));
}

TEST(BuildFolder, TheNumberOfJobsIsTakenOnlyAsAWholeNumberFrom1To9999) {
    // JOBS goes to the build commands unquoted like the folder names: anything but a whole number
    // from 1 to 9999 is refused before any command runs; a number is passed to the build.
    const fs::path dir = scratch_folder("build-jobs");
    const fs::path tree = scratch_tree(dir);
    const struct {
        const char* jobs;
        bool taken;
    } cases[] = {{"3", true},
                 {"12", true},
                 {"9999", true},
                 {"10000", false},
                 {"12345678901234567890", false},
                 {"", false},
                 {"0", false},
                 {"04", false},
                 {"x;date>ran", false},
                 {"$(shell>ran)", false},
                 {"2&&touch${IFS}ran", false},
                 {"-1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("JOBS='") + c.jobs + "'");
        const CommandResult r = make_in(tree, {"-n", "build", "BUILD=build", std::string("JOBS=") + c.jobs});
        if (c.taken) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_NE(r.output.find(std::string("cmake --build build -j ") + c.jobs + "\n"), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(r.status, 2) << r.output;
            EXPECT_NE(r.output.find(std::string("JOBS='") + c.jobs + "' is not a whole number from 1 to 9999"),
                      std::string::npos)
                << r.output;
            EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
        }
        EXPECT_FALSE(fs::exists(tree / "ran")) << "a command ran\n" << r.output;
    }
}

}  // namespace
}  // namespace talven::testing
