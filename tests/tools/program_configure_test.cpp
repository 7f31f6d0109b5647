// What the build asks of the machine: the program alone (make program, make example, make
// calibrate) configures where neither GoogleTest nor Google Benchmark can be found; the full build
// (make build, make test) stops at its configure, naming the library that is missing. The program
// alone is built in a folder of its own, never in the full build's; a build folder's name that make
// cannot pass to its commands as one word, or that the shell would read as more than a name, is
// refused before any of them runs. (Which folders such names may stand for: build_folder_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

struct ConfigureCase {
    const char* name;
    std::vector<std::string> options;
    bool configures;
    const char* named;  // the library the failed configure names
};

void PrintTo(const ConfigureCase& c, std::ostream* os) { *os << c.name; }

class ProgramConfigure : public ::testing::TestWithParam<ConfigureCase> {};

// A machine without the test libraries, as CMake sees it: every search for them finds nothing.
const std::string NO_GTEST = "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON";
const std::string NO_BENCHMARK = "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON";

TEST_P(ProgramConfigure, NeedsTheTestLibrariesOnlyForTestsAndBenchmarks) {
    const ConfigureCase& c = GetParam();
    std::vector<std::string> argv = {TALVEN_CMAKE_COMMAND, "-S", TALVEN_SOURCE_DIR, "-B",
                                     (scratch_folder("configure") / "build").string(), "-G", TALVEN_CMAKE_GENERATOR,
                                     std::string("-DCMAKE_CXX_COMPILER=") + TALVEN_CXX_COMPILER,
                                     "-DCMAKE_BUILD_TYPE=Release"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const CommandResult run = run_command(argv);
    if (c.configures) {
        EXPECT_EQ(run.status, 0) << run.output;
    } else {
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramConfigure,
    ::testing::Values(ConfigureCase{"ProgramAloneWithoutTestLibraries",
                                    {"-DTALVEN_PROGRAM_ONLY=ON", NO_GTEST, NO_BENCHMARK}, true, ""},
                      ConfigureCase{"FullBuildWithoutGoogleTest", {"-DTALVEN_PROGRAM_ONLY=OFF", NO_GTEST}, false, "GTest"},
                      ConfigureCase{"FullBuildWithoutGoogleBenchmark",
                                    {"-DTALVEN_PROGRAM_ONLY=OFF", NO_BENCHMARK},
                                    false,
                                    "benchmark"}),
    [](const ::testing::TestParamInfo<ConfigureCase>& info) { return std::string(info.param.name); });

TEST(ProgramBuildFolder, MakeExampleAndCalibrateNeverConfigureTheFullBuild) {
    // What make would run (make -n): the program alone goes to a folder of its own, so that a
    // `make example` started while `make test` builds does not switch the full build to the program
    // alone under it; `make clean` removes both.
    const std::string full = "/nonexistent/full-build";
    const std::string program = "/nonexistent/program-build";
    // The test may itself run under make: its settings are not passed on.
    const std::vector<std::string> env = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
    for (const char* target : {"program", "example", "calibrate"}) {
        SCOPED_TRACE(target);
        const CommandResult r = run_command({"make", "-n", "-C", TALVEN_SOURCE_DIR, "--no-print-directory", target,
                                             "BUILD=" + full, "BUILD_PROGRAM=" + program},
                                            env, 120);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("-B " + program + " -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVEN_PROGRAM_ONLY=ON"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find(full), std::string::npos) << r.output;
    }
    const CommandResult clean = run_command(
        {"make", "-n", "-C", TALVEN_SOURCE_DIR, "--no-print-directory", "clean", "BUILD=" + full, "BUILD_PROGRAM=" + program},
        env, 120);
    EXPECT_EQ(clean.status, 0) << clean.output;
    EXPECT_NE(clean.output.find(" " + full + " "), std::string::npos) << clean.output;
    EXPECT_NE(clean.output.find(" " + program + " "), std::string::npos) << clean.output;
}

// Runs make in `folder` for each of `targets` (clean for real, every other with -n, "" for the
// default) with `settings` on its command line and `env` set: each must be refused with status 2
// and one line of output holding `refusal`, no command listed or run; `after` checks what must stay.
void expect_refused_at_every_target(const std::string& folder, const std::vector<std::string>& targets,
                                    const std::vector<std::string>& settings, const std::vector<std::string>& env,
                                    const std::string& refusal, const std::function<void(const std::string&)>& after) {
    for (const std::string& target : targets) {
        SCOPED_TRACE("target '" + target + "'");
        std::vector<std::string> argv = {"make", "-C", folder, "--no-print-directory"};
        if (target != "clean") argv.push_back("-n");
        if (!target.empty()) argv.push_back(target);
        argv.insert(argv.end(), settings.begin(), settings.end());
        const CommandResult r = run_command(argv, env, 120);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(refusal), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
        after(r.output);
    }
}

TEST(ProgramBuildFolder, ANameMakeCannotPassAsOneWordIsRefusedBeforeAnyCommandRuns) {
    // Every build folder's name is taken as one word: a name with a blank would name other folders
    // wherever it were split (make clean would remove them) and an empty one none. Such a name is
    // refused, naming the variable and its value, before any command of any target runs.
    namespace fs = std::filesystem;
    const fs::path dir = scratch_folder("build-folder-name");
    // The folders a name with a blank would name.
    const std::string split = (dir / "my").string() + " " + (dir / "prog").string();
    const std::vector<std::string> variables = {"BUILD", "BUILD_PROGRAM", "BUILD_SAN", "BUILD_FUZZ", "BUILD_ARM"};
    struct Case {
        const char* variable;
        std::string value;
        bool from_environment;  // else from the make command line
        const char* fault;
    };
    const Case cases[] = {
        {"BUILD_PROGRAM", split, false, "holds a blank"},
        {"BUILD", split, false, "holds a blank"},
        {"BUILD_SAN", (dir / "a\tb").string(), false, "holds a blank"},
        {"BUILD_FUZZ", (dir / "trailing").string() + " ", false, "holds a blank"},
        {"BUILD_PROGRAM", split, true, "holds a blank"},
        {"BUILD_SAN", "", false, "is empty"},
        {"BUILD_ARM", (dir / "my").string() + " ", true, "holds a blank"},
        {"BUILD", "", true, "is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "='" + c.value + "'" + (c.from_environment ? " from the environment" : ""));
        for (const char* folder : {"my", "prog", "trailing"}) write_file(dir / folder / "kept", "");
        // The test may itself run under make: its settings are not passed on.
        std::vector<std::string> env = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
        std::vector<std::string> settings;
        for (const std::string& v : variables) {
            const std::string setting = v + "=" + (v == c.variable ? c.value : (dir / ("ok-" + v)).string());
            (v == c.variable && c.from_environment ? env : settings).push_back(setting);
        }
        // Every target: run for real where nothing but folders of this test could be hit (clean),
        // else as make -n would list its commands.
        expect_refused_at_every_target(TALVEN_SOURCE_DIR, {"", "clean", "example", "calibrate", "test", "build", "fuzz", "bench"},
                                       settings, env,
                                       std::string("the build folder ") + c.variable + "='" + c.value + "' " + c.fault,
                                       [&dir](const std::string& output) {
                                           for (const char* folder : {"my", "prog", "trailing"})
                                               EXPECT_TRUE(fs::exists(dir / folder / "kept")) << folder << " removed\n"
                                                                                             << output;
                                       });
    }
}

TEST(ProgramBuildFolder, ANameTheShellWouldReadAsMoreThanANameIsRefusedBeforeAnyCommandRuns) {
    // A shell that read a build folder's name as it stands would take `*` for every folder beside
    // the Makefile, `;` for a second command, `$` for an expansion (make expands it as well), a
    // leading `-` for an option of rm. Only letters, digits and `. _ - / +` are taken, and no
    // leading `-`. Each other name is refused, naming the variable and its value, before any
    // command runs: tried for real with `make clean` on a copy of the Makefile and its folder check
    // in a scratch folder beside folders and files of a project, which must all stay, and with
    // `make -n` for the other targets.
    namespace fs = std::filesystem;
    const fs::path dir = scratch_folder("build-folder-characters");
    fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "Makefile", dir / "Makefile");
    fs::create_directories(dir / "tools");
    fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "tools" / "build_folder.sh", dir / "tools" / "build_folder.sh");
    const std::vector<fs::path> kept = {dir / "Makefile", dir / "tools" / "build_folder.sh", dir / "README.md", dir / "src" / "main.cpp",
                                        dir / "docs" / "guide.md", dir / "a" / "kept", dir / "x" / "kept"};
    const std::vector<std::string> variables = {"BUILD", "BUILD_PROGRAM", "BUILD_SAN", "BUILD_FUZZ", "BUILD_ARM"};
    struct Case {
        const char* variable;
        const char* value;
        bool from_environment;  // else from the make command line
        const char* fault;
    };
    const char* other = "holds a character other than letters, digits and . _ - / +";
    const char* dash = "begins with '-'";
    const Case cases[] = {
        {"BUILD", "*", false, other},
        {"BUILD_PROGRAM", "*", true, other},
        {"BUILD_SAN", "?", false, other},
        {"BUILD", "x;date>ran", false, other},
        {"BUILD_FUZZ", "x&&touch${IFS}ran", true, other},
        {"BUILD", "a$b", false, other},
        {"BUILD_PROGRAM", "a$(shell>ran)", false, other},
        {"BUILD_SAN", "`touch${IFS}ran`", false, other},
        {"BUILD_FUZZ", "x'y", false, other},
        {"BUILD_ARM", "x;touch${IFS}ran", false, other},
        {"BUILD", "x|tee${IFS}ran", false, other},
        {"BUILD", "x>ran", true, other},
        {"BUILD", "-x", false, dash},
        {"BUILD_PROGRAM", "-rf", true, dash},
        {"BUILD_SAN", "--help", false, dash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "='" + c.value + "'" + (c.from_environment ? " from the environment" : ""));
        for (const fs::path& file : kept)
            if (!fs::exists(file)) write_file(file, "");
        // The test may itself run under make: its settings are not passed on.
        std::vector<std::string> env = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
        std::vector<std::string> settings;
        for (const std::string& v : variables) {
            const std::string setting = v + "=" + (v == c.variable ? std::string(c.value) : "ok-" + v);
            (v == c.variable && c.from_environment ? env : settings).push_back(setting);
        }
        expect_refused_at_every_target(dir.string(), {"clean", "", "example", "test", "build", "fuzz", "bench"}, settings,
                                       env,
                                       std::string("the build folder ") + c.variable + "='" + c.value + "' " + c.fault,
                                       [&](const std::string& output) {
                                           EXPECT_FALSE(fs::exists(dir / "ran")) << "a command ran\n" << output;
                                           for (const fs::path& file : kept)
                                               EXPECT_TRUE(fs::exists(file)) << file << " removed\n" << output;
                                       });
    }
}

}  // namespace
}  // namespace talven::testing
