// The guide's tables of the keys of input/defaults.txt and input/MetDefaults.txt (docs/inputs.md)
// hold the keys the readers know, in the order of the readers, each with its value, meaning and
// an example that is the value of the key in the example basin's file.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "control/defaults_file.hpp"
#include "control/guide_table.hpp"
#include "forcing/zone_value_files.hpp"

using namespace talven;
using namespace talven::testing;

namespace {

// Key lines and the value line after each, of a key file of the example basin.
std::map<std::string, std::string> example_values(const std::string& name) {
    std::ifstream in(std::filesystem::path(TALVEN_SOURCE_DIR) / "example" / "input" / name);
    std::map<std::string, std::string> values;
    std::string key;
    std::string value;
    while (std::getline(in, key) && std::getline(in, value)) values[key] = value;
    return values;
}

struct KeyTableCase {
    const char* heading;
    std::span<const std::string_view> (*keys)();
    const char* example_file;
};

void PrintTo(const KeyTableCase& c, std::ostream* os) { *os << c.heading; }

class GuideKeyTable : public ::testing::TestWithParam<KeyTableCase> {};

TEST_P(GuideKeyTable, ListsTheReadersKeysWithTheExamplesValues) {
    const KeyTableCase& c = GetParam();
    const GuideTable t = guide_table(guide_file("inputs.md"), c.heading);
    ASSERT_TRUE(t.found) << "docs/inputs.md has no table after the heading \"" << c.heading << "\"";
    ASSERT_EQ(t.header, (std::vector<std::string>{"key", "value", "meaning", "example"}));

    std::vector<std::string> program;
    for (std::string_view k : c.keys()) program.emplace_back(k);
    std::vector<std::string> guide;
    for (const auto& row : t.rows) guide.push_back(row.empty() ? std::string() : row[0]);
    EXPECT_EQ(guide, program) << "the keys of the guide's table under \"" << c.heading
                              << "\" differ from the keys the program reads";

    const auto example = example_values(c.example_file);
    ASSERT_FALSE(example.empty()) << "example/input/" << c.example_file << " cannot be read";
    for (const auto& row : t.rows) {
        ASSERT_EQ(row.size(), 4u) << "the row of key " << row.at(0) << " needs four cells";
        for (std::size_t i = 1; i < 3; ++i) EXPECT_FALSE(row[i].empty()) << "key " << row[0] << ", cell " << i + 1;
        const auto it = example.find(row[0]);
        ASSERT_NE(it, example.end()) << "example/input/" << c.example_file << " has no key " << row[0];
        EXPECT_EQ(row[3], it->second) << "the example of key " << row[0] << " is not its value in example/input/"
                                      << c.example_file;
    }
}

INSTANTIATE_TEST_SUITE_P(KeyFiles, GuideKeyTable,
                         ::testing::Values(KeyTableCase{"## input/defaults.txt: the run settings", defaults_file_keys,
                                                        "defaults.txt"},
                                           KeyTableCase{"## input/MetDefaults.txt: the zone-value files",
                                                        met_defaults_keys, "MetDefaults.txt"}),
                         [](const auto& info) { return info.index == 0 ? "Defaults" : "MetDefaults"; });

}  // namespace
