// The bundled example basin is what tools/make_example.py writes: the script is the one source of
// every file of example/, so whoever rebuilds the example as its README says loses no text.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

std::set<fs::path> files_below(const fs::path& dir) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), dir));
    return files;
}

// Line number and the two texts of the first line in which `a` and `b` differ.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(sa, la));
        const bool more_b = static_cast<bool>(std::getline(sb, lb));
        if (!more_a && !more_b) return "a difference in the line ends";
        if (!more_a || !more_b || la != lb) {
            return "line " + std::to_string(line) + "\n  checked in:     " + (more_a ? la : "(end of file)") +
                   "\n  script writes:  " + (more_b ? lb : "(end of file)");
        }
    }
}

TEST(ExampleFolder, EveryFileIsWhatTheScriptWrites) {
    const fs::path root = TALVEN_SOURCE_DIR;
    // The script's own default data folder: the catchment data lie beside the project.
    const fs::path data = root / ".." / "shared" / "data" / "camels_01031500";
    if (!fs::is_directory(data)) {
        GTEST_SKIP() << "the data of the example catchment are not at " << data.lexically_normal()
                     << "; without them the example folder cannot be compared with what "
                        "tools/make_example.py writes";
    }
    const fs::path written = scratch_folder("example-folder") / "example";
    const CommandResult run = run_command(
        {"python3", (root / "tools" / "make_example.py").string(), data.string(), "--example-dir", written.string()});
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string rebuild =
        "\nexample/ holds text that tools/make_example.py does not write: edit the script, not the files, and "
        "rebuild the example with  python3 tools/make_example.py";
    const fs::path checked_in = root / "example";
    const std::set<fs::path> ours = files_below(checked_in);
    EXPECT_EQ(ours, files_below(written)) << "the files of example/ and those the script writes differ" << rebuild;
    for (const fs::path& file : ours) {
        if (!fs::exists(written / file)) continue;
        const std::string a = read_file(checked_in / file);
        const std::string b = read_file(written / file);
        EXPECT_TRUE(a == b) << "example/" << file.string() << " differs from what the script writes, at "
                            << first_difference(a, b) << rebuild;
    }
}

}  // namespace
}  // namespace talven::testing
