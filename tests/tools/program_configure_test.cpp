// What the build asks of the machine: the program alone (make program, make example, make
// calibrate) configures where neither GoogleTest nor Google Benchmark can be found; the full build
// (make build, make test) stops at its configure, naming the library that is missing.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace talven::testing
