// Which folders make removes and builds in: `make clean` removes a build folder whole and a build
// writes into one, so a folder is taken only when it is absent, empty, or a build folder that
// cmake made for this source tree in that very folder. Any other - the sources, `.git`, a folder
// beside the tree or elsewhere that holds files, the tree itself or a folder above it, a build
// folder of another tree, a name that cmake and the shell resolve apart - is refused, naming the
// variable and why, before anything is removed or written: as the Makefile is read, and again by
// each command with the very name it gets, however the variable was set; make -q answers that a
// target with a command to run is not up to date and runs none. And the number of jobs of a build, a
// whole number from 1 to 9999. Tried for real on a copy of the Makefile and its folder check in a
// scratch tree, whose every file must stay where a folder is refused.
#include <gtest/gtest.h>

#include <algorithm>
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
const std::vector<std::string> FOLDER_VARIABLES = {"BUILD", "BUILD_PROGRAM", "BUILD_SAN", "BUILD_FUZZ", "BUILD_ARM"};

// A source tree `dir`/tree with the Makefile, its folder check and a CMakeLists.txt of a project
// without a language, which cmake configures in a moment.
fs::path scratch_tree(const fs::path& dir) {
    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "tools");
    fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "Makefile", tree / "Makefile");
    fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "tools" / "build_folder.sh", tree / "tools" / "build_folder.sh");
    write_file(tree / "CMakeLists.txt", "cmake_minimum_required(VERSION 3.20)\nproject(scratch NONE)\n");
    return tree;
}

// A scratch tree as a project holds it, with folders and files no build folder may stand for: the
// sources, `.git`, a file, and `x` beside the tree (../x), each holding a file.
fs::path project_tree(const fs::path& dir) {
    const fs::path tree = scratch_tree(dir);
    write_file(tree / "src" / "main.cpp", "int main() {}\n");
    write_file(tree / ".git" / "HEAD", "ref: refs/heads/main\n");
    write_file(tree / "notes.txt", "a file\n");
    write_file(dir / "x" / "kept", "");
    return tree;
}

// Why a folder is refused, as the check says it.
const std::string NO_CACHE = "holds files and no CMakeCache.txt, so it is no build folder that cmake made";
const std::string TREE_OR_ABOVE = "is this source tree or a folder that holds it";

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

// make in `tree` with `arguments`; each build folder variable not named in `env` is set in make's
// environment to an absent folder of the tree, so that none comes from the test's environment (make
// exports them to its commands), and a setting on the command line or by --eval still wins.
CommandResult make_in(const fs::path& tree, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {"make", "-C", tree.string(), "--no-print-directory"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> all_env = NO_MAKE_SETTINGS;
    all_env.insert(all_env.end(), env.begin(), env.end());
    for (const std::string& v : FOLDER_VARIABLES) {
        bool given = false;
        for (const std::string& s : env) given = given || s.rfind(v + "=", 0) == 0;
        if (!given) all_env.push_back(v + "=absent-" + v);
    }
    return run_command(argv, all_env, 120);
}

// The target that builds in the folder each variable names.
std::string build_target_of(const std::string& variable) {
    if (variable == "BUILD") return "build";
    if (variable == "BUILD_PROGRAM") return "program";
    if (variable == "BUILD_SAN") return "test-checked";
    if (variable == "BUILD_ARM") return "arm-build";
    return "fuzz-build";
}

enum class Given { CommandLine, Environment, Eval };

TEST(BuildFolder, AFolderThatIsNoBuildFolderOfThisTreeIsNeitherRemovedNorWritten) {
    const fs::path dir = scratch_folder("build-folder-refused");
    const fs::path tree = project_tree(dir);
    write_file(dir / "elsewhere" / "kept", "");
    // A build folder that cmake made for another source tree, and one it made for this tree in
    // another folder and that was copied into the tree.
    write_file(dir / "other" / "CMakeLists.txt", "cmake_minimum_required(VERSION 3.20)\nproject(other NONE)\n");
    configure(dir / "other", tree / "other-build");
    configure(tree, dir / "made-there");
    fs::copy(dir / "made-there", tree / "copied", fs::copy_options::recursive);
    // A build folder of this tree, which every other variable names: taken, but not removed while
    // the name refused would stop rm after it has removed the others.
    configure(tree, tree / "kept-build");
    const std::string elsewhere = (dir / "elsewhere").string();

    const std::string& no_cache = NO_CACHE;
    const std::string& tree_or_above = TREE_OR_ABOVE;
    const std::string ends_in_dot = "ends in '/.', which rm refuses to remove";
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
        {"BUILD_ARM", "src", Given::CommandLine, no_cache},
        {"BUILD_ARM", "..", Given::Environment, tree_or_above},
        {"BUILD", "a/../../x", Given::CommandLine, "has '..' after a folder name"},
        {"BUILD_PROGRAM", "src/..", Given::CommandLine, "has '..' after a folder name"},
        {"BUILD", "other-build", Given::CommandLine,
         "is a build folder of the sources in '" + (dir / "other").string() + "', not of this source tree"},
        {"BUILD_SAN", "copied", Given::Environment, "holds a CMakeCache.txt that cmake wrote in another folder"},
        {"BUILD", "notes.txt", Given::CommandLine, "is not a folder"},
        // Spellings that rm refuses to remove or that no command takes.
        {"BUILD", "kept-build/.", Given::CommandLine, ends_in_dot},
        {"BUILD_FUZZ", "kept-build/./", Given::Environment, ends_in_dot},
        {"BUILD_SAN", "absent/.//", Given::Eval, ends_in_dot},
        {"BUILD_PROGRAM", std::string(5000, 'b'), Given::CommandLine,
         "is 5000 characters long, more than the system takes in a name"},
        {"BUILD", "out/" + std::string(256, 'p'), Given::Environment,
         "has a part of 256 characters, more than the system takes in a folder's name (255)"},
    };
    const auto before = snapshot(dir);
    for (const Case& c : cases) {
        const std::string setting = c.variable + "=" + c.value;
        for (const std::string& target : {std::string("clean"), build_target_of(c.variable)}) {
            SCOPED_TRACE("make " + target + " with " + setting.substr(0, 200) +
                         (c.given == Given::Environment ? " from the environment"
                                                        : c.given == Given::Eval ? " from --eval override" : ""));
            std::vector<std::string> arguments = {target};
            std::vector<std::string> env;
            for (const std::string& v : FOLDER_VARIABLES)
                if (v != c.variable) env.push_back(v + "=kept-build");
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

// True when `output` holds a line that begins with one of the commands a target would run with a
// build folder's name in place (as the folder check lists or runs it), i.e. when one got past it.
bool lists_a_command(const std::string& output) {
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = std::min(output.find('\n', start), output.size());
        const std::string line = output.substr(start, end - start);
        for (const char* command : {"rm ", "cmake ", "env ", "bash ", "python3 "})
            if (line.rfind(command, 0) == 0) return true;
        start = end + 1;
    }
    return false;
}

TEST(BuildFolder, ANameThatReachesACommandPastTheReadTimeCheckIsRefusedWhereTheCommandRuns) {
    // The check as the Makefile is read sees the goals in MAKECMDGOALS and the four variables as
    // they stand then; a command may run with other values: MAKECMDGOALS or the list of a goal's
    // folders set on the command line or in the environment, a value set for one target alone
    // (--eval 'clean: BUILD_SAN=src'), or one that make expands to another text ($$ to $). Each
    // command checks the very name it gets: refused with status 2 and the variable, the name and
    // why, in a dry run (make -n, -q) as in a real one, and no file removed or written, no command
    // listed or run.
    const fs::path dir = scratch_folder("build-folder-at-the-command");
    const fs::path tree = project_tree(dir);
    configure(tree, tree / "made");  // taken, but not removed while another folder is refused

    const std::string& no_cache = NO_CACHE;
    const std::string& tree_or_above = TREE_OR_ABOVE;
    const char* other = "holds a character other than letters, digits and . _ - / +";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> env;
        std::string variable;
        std::string value;  // as the command would get it
        std::string fault;
        bool listed_only;  // its first command is no build folder's: tried with make -n alone
    };
    const Case cases[] = {
        {{"clean", "MAKECMDGOALS=x", "BUILD=.."}, {}, "BUILD", "..", tree_or_above, false},
        {{"clean", "BUILD_PROGRAM=/"}, {"MAKECMDGOALS=all"}, "BUILD_PROGRAM", "/", tree_or_above, false},
        {{"clean", "FOLDERS_clean=", "BUILD=.."}, {}, "BUILD", "..", tree_or_above, false},
        {{"clean", "--eval=clean: BUILD_SAN=src"}, {}, "BUILD_SAN", "src", no_cache, false},
        {{"clean", "--eval=clean: BUILD_SAN=*"}, {}, "BUILD_SAN", "*", other, false},
        {{"clean", "BUILD=made", "--eval=clean: BUILD_FUZZ=.git"}, {}, "BUILD_FUZZ", ".git", no_cache, false},
        {{"clean", "--eval=clean: BUILD=a$$b"}, {}, "BUILD", "a$b", other, false},
        {{"clean", "--eval=clean: BUILD=x'y;touch ran"}, {}, "BUILD", "x'y;touch ran", "holds a blank", false},
        {{"clean", "--eval=clean: BUILD=x'y"}, {}, "BUILD", "x'y", other, false},
        {{"clean", "--eval=clean: BUILD="}, {}, "BUILD", "", "is empty", false},
        {{"clean", "--eval=clean: BUILD_PROGRAM=-rf"}, {}, "BUILD_PROGRAM", "-rf", "begins with '-'", false},
        {{"clean", "--eval=clean: BUILD=a/../../x"}, {}, "BUILD", "a/../../x", "has '..' after a folder name", false},
        {{"clean", "MAKECMDGOALS=build", "BUILD_SAN=../x"}, {}, "BUILD_SAN", "../x", no_cache, false},
        {{"build", "--eval=build: BUILD=src"}, {}, "BUILD", "src", no_cache, false},
        {{"bench", "MAKECMDGOALS=x", "BUILD=.git"}, {}, "BUILD", ".git", no_cache, false},
        {{"example", "--eval=program: BUILD_PROGRAM=.."}, {}, "BUILD_PROGRAM", "..", tree_or_above, false},
        {{"calibrate", "--eval=calibrate: BUILD_PROGRAM=notes.txt"}, {}, "BUILD_PROGRAM", "notes.txt",
         "is not a folder", false},
        {{"test-checked", "FOLDERS_test-checked=", "BUILD_SAN=."}, {}, "BUILD_SAN", ".", tree_or_above, false},
        {{"fuzz-build", "--eval=fuzz-build: BUILD_FUZZ=src"}, {}, "BUILD_FUZZ", "src", no_cache, true},
        // A folder of a later step of make test, set for the goal alone, stops its first command:
        // the release build does not begin.
        {{"test", "--eval=test: BUILD_FUZZ=src"}, {}, "BUILD_FUZZ", "src", no_cache, false},
        {{"test", "--eval=test: BUILD_SAN=/"}, {}, "BUILD_SAN", "/", tree_or_above, false},
        {{"test", "--eval=test: BUILD_ARM=.git"}, {}, "BUILD_ARM", ".git", no_cache, false},
        {{"test-arm", "--eval=test-arm: BUILD_ARM=src"}, {}, "BUILD_ARM", "src", no_cache, false},
    };
    const auto before = snapshot(dir);
    for (const Case& c : cases) {
        for (const std::string& mode : {std::string("-n"), std::string("-q"), std::string()}) {
            if (c.listed_only && mode != "-n") continue;
            std::string shown = mode.empty() ? "make" : "make " + mode;
            for (const std::string& a : c.arguments) shown += " '" + a + "'";
            for (const std::string& e : c.env) shown = e + " " + shown;
            SCOPED_TRACE(shown);
            std::vector<std::string> arguments = c.arguments;
            if (!mode.empty()) arguments.insert(arguments.begin(), mode);
            const CommandResult r = make_in(tree, arguments, c.env);
            EXPECT_EQ(r.status, 2) << r.output;
            EXPECT_NE(r.output.find("the build folder " + c.variable + "='" + c.value + "' " + c.fault),
                      std::string::npos)
                << r.output;
            EXPECT_FALSE(lists_a_command(r.output)) << r.output;
            EXPECT_EQ(snapshot(dir), before) << "a file was removed or written\n" << r.output;
        }
    }
}

TEST(BuildFolder, AnAbsentOrEmptyFolderOrABuildFolderOfThisTreeIsTaken) {
    // `make clean` removes what is there of each and nothing else, a value set for the target
    // alone as well; a build is listed (make -n) with the folder as it was given; a dry run of
    // clean removes nothing: make -n lists it (status 0), make -q answers that clean is not up to
    // date (status 1). Names spelt with slashes that rm and cmake read as the folder are taken.
    const fs::path dir = scratch_folder("build-folder-taken");
    const fs::path tree = scratch_tree(dir);
    write_file(tree / "src" / "main.cpp", "int main() {}\n");
    fs::create_directories(tree / "empty");
    configure(tree, tree / "made");
    configure(tree, dir / "made-beside");
    configure(tree, tree / "made-for-clean");
    configure(tree, tree / "slashes");
    configure(tree, tree / "dots" / "inner");
    struct Case {
        std::string variable;
        std::string value;
        Given given;
        fs::path folder;  // what the name stands for
    };
    const Case cases[] = {
        {"BUILD", "absent", Given::CommandLine, tree / "absent"},
        {"BUILD_SAN", "../absent-beside", Given::Environment, dir / "absent-beside"},
        {"BUILD_PROGRAM", "empty", Given::CommandLine, tree / "empty"},
        {"BUILD", "made", Given::CommandLine, tree / "made"},
        {"BUILD_FUZZ", "../made-beside", Given::Environment, dir / "made-beside"},
        {"BUILD_SAN", "made-for-clean", Given::Eval, tree / "made-for-clean"},
        {"BUILD", "slashes//", Given::CommandLine, tree / "slashes"},
        {"BUILD_PROGRAM", "./dots/./inner/", Given::Environment, tree / "dots" / "inner"},
        {"BUILD_FUZZ", std::string(255, 'f'), Given::CommandLine, tree / std::string(255, 'f')},
    };
    for (const Case& c : cases) {
        const std::string setting = c.variable + "=" + c.value;
        SCOPED_TRACE(setting + (c.given == Given::Environment ? " from the environment"
                                : c.given == Given::Eval     ? " for the target alone"
                                                             : ""));
        const std::vector<std::string> env =
            c.given == Given::Environment ? std::vector<std::string>{setting} : std::vector<std::string>{};
        // The arguments of make for `target` that give the setting.
        const auto given_for = [&](const std::string& target) {
            std::vector<std::string> arguments = {target};
            if (c.given == Given::CommandLine) arguments.push_back(setting);
            if (c.given == Given::Eval) arguments.push_back("--eval=" + target + ": " + setting);
            return arguments;
        };
        std::vector<std::string> arguments = given_for(build_target_of(c.variable));
        arguments.insert(arguments.begin(), "-n");
        CommandResult r = make_in(tree, arguments, env);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("-B " + c.value + " "), std::string::npos) << r.output;

        auto expected = snapshot(dir);
        for (const auto& [dry, status] : {std::pair{"-n", 0}, std::pair{"-q", 1}}) {
            arguments = given_for("clean");
            arguments.insert(arguments.begin(), dry);
            r = make_in(tree, arguments, env);
            EXPECT_EQ(r.status, status) << dry << "\n" << r.output;
            EXPECT_EQ(snapshot(dir), expected) << dry << " removed something\n" << r.output;
        }
        for (auto it = expected.begin(); it != expected.end();)
            it = it->first == c.folder.string() || it->first.rfind(c.folder.string() + "/", 0) == 0 ? expected.erase(it)
                                                                                                 : std::next(it);
        r = make_in(tree, given_for("clean"), env);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(fs::exists(c.folder)) << r.output;
        EXPECT_EQ(snapshot(dir), expected) << "something else was removed\n" << r.output;
    }
}

TEST(BuildFolder, AskedWhetherATargetIsUpToDateMakeSaysNotAndRunsNothing) {
    // make -q: a target with a command to run is not up to date (status 1), whatever its folder
    // checks find taken; nothing is built, run, listed or removed. make -n lists the commands with
    // the names in place (status 0), and runs none of them either.
    const fs::path dir = scratch_folder("build-folder-asked");
    const fs::path tree = scratch_tree(dir);
    configure(tree, tree / "made");
    fs::create_directories(tree / "empty");
    struct Case {
        std::vector<std::string> arguments;
        std::string listed;  // a command make -n lists
    };
    const Case cases[] = {
        {{"build", "BUILD=qb1"}, "cmake --build qb1 -j 2\n"},
        {{"example", "BUILD_PROGRAM=qb2"}, "bash tools/run_example.sh qb2/talven\n"},
        {{"clean", "BUILD=made", "BUILD_SAN=empty"}, "rm -rf made absent-BUILD_PROGRAM empty absent-BUILD_FUZZ absent-BUILD_ARM\n"},
        {{"clean", "--eval=clean: BUILD=made"}, "rm -rf made absent-BUILD_PROGRAM"},
        {{"test-release", "BUILD=qb3"}, "cmake -S . -B qb3 "},
        {{"bench", "BUILD=made"}, "made/talven_bench --benchmark_out=made/bench.json"},
    };
    const auto before = snapshot(dir);
    for (const Case& c : cases) {
        for (const auto& [mode, status] : {std::pair{"-q", 1}, std::pair{"-n", 0}}) {
            std::vector<std::string> arguments = {mode, "JOBS=2"};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            std::string shown = std::string("make ") + mode;
            for (const std::string& a : c.arguments) shown += " '" + a + "'";
            SCOPED_TRACE(shown);
            const CommandResult r = make_in(tree, arguments);
            EXPECT_EQ(r.status, status) << r.output;
            if (status == 1) {
                EXPECT_EQ(r.output, "");
            } else {
                EXPECT_NE(r.output.find(c.listed), std::string::npos) << c.listed << "\n" << r.output;
            }
            EXPECT_EQ(snapshot(dir), before) << "a file was removed or written\n" << r.output;
        }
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

// A name of parts of at most 200 characters, `length` characters in all.
std::string long_name(std::size_t length) {
    std::string name;
    while (name.size() < length) {
        if (!name.empty()) name += '/';
        name += std::string(std::min<std::size_t>(200, length - name.size()), 'n');
    }
    return name;
}

TEST(BuildFolder, ANameTooLongWithTheCurrentFolderBeforeItIsRefusedWhetherThereOrNot) {
    // cmake makes and reads a build folder by its full name: a relative name shorter than the
    // system takes, but not with the source tree's path before it, is refused absent and empty
    // alike, and the empty folder is left as it is. One character less is taken.
    const fs::path dir = scratch_folder("build-folder-long");
    const fs::path tree = scratch_tree(dir);
    const std::string tree_path = fs::canonical(tree).string();
    const std::size_t path_max = 4096;  // what getconf PATH_MAX gives on Linux
    ASSERT_LT(tree_path.size() + 2, path_max);
    const std::string name = long_name(path_max - tree_path.size() - 1);
    const std::string refusal = "the build folder BUILD='" + name + "' is 4096 characters long with the path of the " +
                                "current folder before it, more than the system takes in a name";
    // The folder is made and looked at from inside the tree, where its relative name reaches it.
    const auto in_tree = [&](const std::string& command) {
        return run_command({"sh", "-c", "cd \"$1\" && " + command + " \"$2\"", "sh", tree.string(), name}).status;
    };
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "an empty folder" : "absent");
        if (there) {
            ASSERT_EQ(in_tree("mkdir -p --"), 0);
        }
        for (const std::string& target : {std::string("clean"), std::string("build")}) {
            for (const char* mode : {"", "-q", "-n"}) {
                SCOPED_TRACE("make " + std::string(mode) + " " + target);
                std::vector<std::string> arguments = {target, "BUILD=" + name};
                if (*mode != '\0') arguments.insert(arguments.begin(), mode);
                const CommandResult r = make_in(tree, arguments);
                EXPECT_EQ(r.status, 2) << r.output;
                EXPECT_NE(r.output.find(refusal), std::string::npos) << r.output;
            }
        }
        EXPECT_EQ(in_tree("test -d"), there ? 0 : 1) << "the folder was made or removed";
    }
    const CommandResult r = make_in(tree, {"-n", "clean", "BUILD=" + name.substr(0, name.size() - 1)});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(run_command({"sh", "-c", "cd \"$1\" && rm -rf -- \"$2\"", "sh", tree.string(), name.substr(0, 200)}).status, 0);
    fs::remove_all(dir);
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
