// The floors of the sources: src/control is the ground floor and includes nothing of the other
// folders; the readers of the basin, the forcing and the statistic formulas stand on it; the
// result files and the snow stand on the basin; the model stands on all of these; the calibration
// (its dialogue and data) on the model; the optimization methods on the calibration; what drives
// the program (src/program: main program, set-up dialogue, a calibration pass) stands on top and
// is included by no folder but main.cpp. Every include between folders runs down the floors, so no
// two folders include each other. One call runs upward: the calibration declares the table of the
// optimization methods (calibration/optimization_method.hpp) and its menus read it, while the table
// is defined in src/methods beside the routines its rows name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The floors, lowest first. A folder of src/ (with its subfolders) includes only its own folder
// and folders of lower floors; folders of one floor include nothing of each other.
const std::vector<std::vector<std::string>> FLOORS = {
    {"control"},
    {"basin", "forcing", "statistics"},
    {"results", "snow"},
    {"model"},
    {"calibration"},
    {"methods"},
    {"program"},
};

// The floor of a folder; -1 for a folder the table does not know.
int floor_of(const std::string& folder) {
    for (std::size_t f = 0; f < FLOORS.size(); ++f)
        for (const std::string& name : FLOORS[f])
            if (name == folder) return static_cast<int>(f);
    return -1;
}

struct Include {
    std::string file;    // the including file, relative to src/
    std::string folder;  // the folder of the included file ("model" for "model/zone_totals.hpp")
    std::string text;    // the included file as written
};

// The file named by a project include line (# include "folder/file.hpp", blanks allowed around
// the #); empty for any other line.
std::string included_file(const std::string& line) {
    const auto skip_blanks = [&](std::size_t at) { return line.find_first_not_of(" \t", at); };
    std::size_t at = skip_blanks(0);
    if (at == std::string::npos || line[at] != '#') return {};
    at = skip_blanks(at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = skip_blanks(at + 7);
    if (at == std::string::npos || line[at] != '"') return {};
    const std::size_t end = line.find('"', at + 1);
    return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

// The project includes ("folder/file.hpp") of every source file of one folder of src/ and its
// subfolders. An include without a folder is found beside the including file: its own folder.
std::vector<Include> includes_of(const std::string& folder) {
    const fs::path src = fs::path(TALVEN_SOURCE_DIR) / "src";
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const std::string text = included_file(line);
            if (text.empty()) continue;
            const std::size_t slash = text.find('/');
            found.push_back({fs::relative(entry.path(), src).string(),
                             slash == std::string::npos ? folder : text.substr(0, slash), text});
        }
    }
    return found;
}

// The folders of src/ (main.cpp, which only calls the main program, stands in src/ itself).
std::vector<std::string> source_folders() {
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(fs::path(TALVEN_SOURCE_DIR) / "src"))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    return folders;
}

}  // namespace

TEST(IncludeRules, EveryIncludeBetweenFoldersRunsDownTheFloors) {
    const auto folders = source_folders();
    for (const auto& floor : FLOORS)
        for (const std::string& name : floor)
            EXPECT_TRUE(std::find(folders.begin(), folders.end(), name) != folders.end()) << "no folder src/" << name;
    for (const std::string& folder : folders) {
        const int floor = floor_of(folder);
        ASSERT_GE(floor, 0) << "src/" << folder << " stands on no floor of this test";
        const auto includes = includes_of(folder);
        EXPECT_FALSE(includes.empty()) << "src/" << folder;
        for (const Include& inc : includes) {
            if (inc.folder == folder) continue;
            const int below = floor_of(inc.folder);
            EXPECT_TRUE(below >= 0 && below < floor)
                    << "src/" << inc.file << " includes " << inc.text << ", which does not stand below it";
        }
    }
}

// The rules that keep the floors where they are: a folder that once included one of these would
// not be mended by moving it to another floor of the table.
TEST(IncludeRules, NoFolderIncludesWhatStandsAboveIt) {
    struct Rule {
        const char* folder;
        const char* never;  // a folder it never includes; "*" for every folder but its own
    };
    const Rule rules[] = {
        {"control", "*"},           // the ground floor
        {"basin", "model"},         // the parameter file is read before any model exists
        {"snow", "model"},          // the model calls the snow routines
        {"calibration", "methods"}, // the methods work on the calibration's data and monitor file
    };
    for (const Rule& rule : rules)
        for (const Include& inc : includes_of(rule.folder))
            EXPECT_TRUE(std::string(rule.never) == "*" ? inc.folder == rule.folder : inc.folder != rule.never)
                    << "src/" << inc.file << " includes " << inc.text;
    for (const std::string& folder : source_folders()) {
        if (folder == "program") continue;
        for (const Include& inc : includes_of(folder))
            EXPECT_NE(inc.folder, "program") << "src/" << inc.file << " includes " << inc.text;
    }
}
