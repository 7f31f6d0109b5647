// The compiler flags the program is built with: by default -O2 in the release build (without
// -DNDEBUG), with -ffp-contract=off and the warnings; a user's CMAKE_CXX_FLAGS_RELEASE given to
// cmake takes effect, and flags that ask for fused multiply-add (which -ffp-contract=off on the
// core library would override in part) are refused with a word. The sanitizers reach the
// program's compile and link lines through the core library. Read from what cmake writes for ninja.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

// The words of the line `  <key> = ...` of the build statement that begins with `statement` in a
// build.ninja.
std::vector<std::string> ninja_setting(const std::string& ninja, const std::string& statement, const std::string& key) {
    std::vector<std::string> words;
    const std::size_t at = ninja.find("\nbuild " + statement);
    if (at == std::string::npos) return words;
    const std::size_t end = ninja.find("\n\n", at + 1);
    const std::string block = ninja.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::size_t line = block.find("\n  " + key + " = ");
    if (line == std::string::npos) return words;
    std::istringstream in(block.substr(line + key.size() + 6, block.find('\n', line + 1) - line - key.size() - 6));
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// cmake's messages as one line: it breaks a long message over indented lines.
std::string one_line(const std::string& text) {
    std::istringstream in(text);
    std::string words;
    for (std::string w; in >> w;) words += (words.empty() ? "" : " ") + w;
    return words;
}

bool holds(const std::vector<std::string>& words, const std::string& word) {
    for (const std::string& w : words)
        if (w == word) return true;
    return false;
}

struct FlagsCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> compiled_with;  // flags on the compile line of src/main.cpp
    std::vector<std::string> compiled_without;
    std::vector<std::string> linked_with;  // flags on the link line of the program
    const char* refusal;                   // when the configure must fail: what it says
};

void PrintTo(const FlagsCase& c, std::ostream* os) { *os << c.name; }

class ProgramFlags : public ::testing::TestWithParam<FlagsCase> {};

const char* MAIN_OBJECT = "CMakeFiles/talven.dir/src/main.cpp.o:";
const char* CORE_OBJECT = "CMakeFiles/talven_core.dir/src/model/time_loop.cpp.o:";

TEST_P(ProgramFlags, AreThoseOfTheProjectOrTheUsersOrRefused) {
    const FlagsCase& c = GetParam();
    const fs::path build = scratch_folder("flags") / "build";
    std::vector<std::string> argv = {TALVEN_CMAKE_COMMAND, "-S", TALVEN_SOURCE_DIR, "-B", build.string(), "-G",
                                     TALVEN_CMAKE_GENERATOR, std::string("-DCMAKE_CXX_COMPILER=") + TALVEN_CXX_COMPILER,
                                     "-DTALVEN_PROGRAM_ONLY=ON"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const CommandResult r = run_command(argv, {}, 300);
    if (c.refusal[0] != '\0') {
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(one_line(r.output).find(c.refusal), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(build / "build.ninja")) << r.output;
        return;
    }
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string ninja = read_file(build / "build.ninja");
    for (const char* object : {MAIN_OBJECT, CORE_OBJECT}) {
        SCOPED_TRACE(object);
        const std::vector<std::string> flags = ninja_setting(ninja, object, "FLAGS");
        ASSERT_FALSE(flags.empty()) << ninja.substr(0, 2000);
        for (const std::string& f : c.compiled_with) EXPECT_TRUE(holds(flags, f)) << f;
        for (const std::string& f : c.compiled_without) EXPECT_FALSE(holds(flags, f)) << f;
    }
    const std::vector<std::string> link = ninja_setting(ninja, "talven:", "LINK_FLAGS");
    for (const std::string& f : c.linked_with) EXPECT_TRUE(holds(link, f)) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFlags,
    ::testing::Values(
        FlagsCase{"ReleaseByDefault",
                  {},
                  {"-O2", "-ffp-contract=off", "-Wall", "-Wextra"},
                  {"-O3", "-DNDEBUG", "-Werror", "-fsanitize=address,undefined"},
                  {},
                  ""},
        FlagsCase{"UsersReleaseFlagsTakeEffect",
                  {"-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g"},
                  {"-O1", "-g", "-ffp-contract=off"},
                  {"-O2"},
                  {},
                  ""},
        FlagsCase{"ContractionOffAmongUsersFlagsTaken",
                  {"-DCMAKE_CXX_FLAGS=-ffp-contract=off -fno-math-errno"},
                  {"-O2", "-ffp-contract=off", "-fno-math-errno"},
                  {},
                  {},
                  ""},
        FlagsCase{"WarningsAsErrors", {"-DTALVEN_WERROR=ON"}, {"-Wall", "-Wextra", "-Werror"}, {}, {}, ""},
        FlagsCase{"SanitizersOnCompileAndLink",
                  {"-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g", "-DTALVEN_SANITIZE=ON"},
                  {"-O1", "-fsanitize=address,undefined", "-fno-sanitize-recover=undefined", "-ffp-contract=off"},
                  {"-O2"},
                  {"-fsanitize=address,undefined"},
                  ""},
        FlagsCase{"FastMathRefused",
                  {"-DCMAKE_CXX_FLAGS=-ffast-math"},
                  {},
                  {},
                  {},
                  "CMAKE_CXX_FLAGS holds -ffast-math, which asks for fused multiply-add"},
        FlagsCase{"ContractionInReleaseFlagsRefused",
                  {"-DCMAKE_CXX_FLAGS_RELEASE=-O2 -ffp-contract=off -ffp-contract=fast"},
                  {},
                  {},
                  {},
                  "CMAKE_CXX_FLAGS_RELEASE holds -ffp-contract=fast, which asks for fused multiply-add"},
        FlagsCase{"OfastInDebugFlagsRefused",
                  {"-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-Ofast"},
                  {},
                  {},
                  {},
                  "CMAKE_CXX_FLAGS_DEBUG holds -Ofast, which asks for fused multiply-add"}),
    [](const ::testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

TEST(ProgramFlagsOfAnEarlierBuildFolder, AreSetToTheReleaseFlagsOnceThenTheUsersTakeEffect) {
    // A build folder configured while the release flags were set over the cache holds CMake's own
    // default there (-O3 -DNDEBUG), never used: the next configure sets -O2 and says so; a value
    // given after that takes effect.
    const fs::path build = scratch_folder("flags-earlier") / "build";
    const std::vector<std::string> configure = {TALVEN_CMAKE_COMMAND, "-S", TALVEN_SOURCE_DIR, "-B", build.string(), "-G",
                                                TALVEN_CMAKE_GENERATOR,
                                                std::string("-DCMAKE_CXX_COMPILER=") + TALVEN_CXX_COMPILER,
                                                "-DTALVEN_PROGRAM_ONLY=ON"};
    CommandResult r = run_command(configure, {}, 300);
    ASSERT_EQ(r.status, 0) << r.output;
    // The cache as the earlier configure left it.
    std::string cache = read_file(build / "CMakeCache.txt");
    const std::string marker = "TALVEN_RELEASE_FLAGS_FROM_CACHE:INTERNAL=ON\n";
    const std::string flags = "CMAKE_CXX_FLAGS_RELEASE:STRING=-O2\n";
    ASSERT_NE(cache.find(marker), std::string::npos) << cache;
    ASSERT_NE(cache.find(flags), std::string::npos) << cache;
    cache.replace(cache.find(marker), marker.size(), "");
    cache.replace(cache.find(flags), flags.size(), "CMAKE_CXX_FLAGS_RELEASE:STRING=-O3 -DNDEBUG\n");
    write_file(build / "CMakeCache.txt", cache);

    r = run_command(configure, {}, 300);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(one_line(r.output).find("CMAKE_CXX_FLAGS_RELEASE set to -O2"), std::string::npos) << r.output;
    std::vector<std::string> main_flags = ninja_setting(read_file(build / "build.ninja"), MAIN_OBJECT, "FLAGS");
    EXPECT_TRUE(holds(main_flags, "-O2"));
    EXPECT_FALSE(holds(main_flags, "-O3"));
    EXPECT_FALSE(holds(main_flags, "-DNDEBUG"));

    std::vector<std::string> again = configure;
    again.push_back("-DCMAKE_CXX_FLAGS_RELEASE=-O1");
    r = run_command(again, {}, 300);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(one_line(r.output).find("CMAKE_CXX_FLAGS_RELEASE set to -O2"), std::string::npos) << r.output;
    main_flags = ninja_setting(read_file(build / "build.ninja"), MAIN_OBJECT, "FLAGS");
    EXPECT_TRUE(holds(main_flags, "-O1"));
    EXPECT_FALSE(holds(main_flags, "-O2"));
}

}  // namespace
}  // namespace talven::testing
