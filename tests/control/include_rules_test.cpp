// The floors of the sources: src/control is the ground floor and includes nothing of the other
// folders; the parameter file is read before any model exists, so src/basin includes nothing of
// src/model; what drives the program (src/program) is included by no folder but main.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The project includes ("folder/file.hpp") of every source file of one folder of src/.
std::vector<std::pair<std::string, std::string>> includes_of(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TALVEN_SOURCE_DIR) / "src" / folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("#include \"", 0) != 0) continue;
            const std::size_t end = line.find('"', 10);
            found.emplace_back(entry.path().filename().string(), line.substr(10, end - 10));
        }
    }
    return found;
}

bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

}  // namespace

TEST(IncludeRules, ControlIsTheGroundFloorAndBasinStandsBelowTheModel) {
    const auto control = includes_of("control");
    ASSERT_FALSE(control.empty());
    for (const auto& [file, included] : control)
        EXPECT_TRUE(starts_with(included, "control/")) << "src/control/" << file << " includes " << included;
    for (const auto& [file, included] : includes_of("basin"))
        EXPECT_FALSE(starts_with(included, "model/")) << "src/basin/" << file << " includes " << included;
    for (const char* folder : {"basin", "forcing", "model", "snow", "statistics", "results", "calibration", "methods"})
        for (const auto& [file, included] : includes_of(folder))
            EXPECT_FALSE(starts_with(included, "program/")) << "src/" << folder << "/" << file << " includes " << included;
}
