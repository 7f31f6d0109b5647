// The guide's tables of the keys of input/defaults.txt and input/MetDefaults.txt (docs/inputs.md)
// hold the keys the readers know, in the order of the readers, each with its value, meaning and
// an example that is the value of the key in the example basin's file; the values the guide allows
// for a key are those the program takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>

#include "control/defaults_file.hpp"
#include "control/guide_table.hpp"
#include "control/model_data.hpp"
#include "control/result_file_names.hpp"
#include "e2e/run_program.hpp"
#include "forcing/zone_value_files.hpp"
#include "snow/snow_classes.hpp"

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
    void (*read)();  // the program's reader of the file
    // Whether the program refuses the file name that the reader took for `key`, when it checks the
    // name only before it opens the file.
    bool (*refuses_name_when_opened)(const std::string& key);
};

// The names of files that not every run uses are checked where they are used: the monitor file's
// by a calibration, as written in defaults.txt; the additional-inflow file's where ADDFLUXCONT is 1
// (the file of the working folder read again so, which stops where the name is refused).
bool refuses_name_where_used(const std::string& key) {
    if (key == "OPTFILE") return !result_name_fault(monitor_file_name_as_written().name, NamedResult::Monitor).empty();
    if (key == "ADDFLUXFILE") {
        std::string text = read_file("input/defaults.txt");
        const std::size_t at = text.find("ADDFLUXCONT\n0\n");
        if (at == std::string::npos) return true;
        text.replace(at, 14, "ADDFLUXCONT\n1\n");
        write_file("input/defaults.txt", text);
        read_defaults_file();
    }
    return false;
}

// The zone-value files are named in MetDefaults.txt and their names checked before they are opened.
bool refuses_zone_file_name(const std::string& key) {
    const Text50* setting = key == "PRECFILE"   ? &PRECFILE
                            : key == "TEMPFILE" ? &TEMPFILE
                            : key == "ETPFILE"  ? &ETPFILE
                                                : nullptr;
    return setting != nullptr && input_name_fault(met_file_name(*setting), Text50::length()) != NameFault::None;
}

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

// The example basin's key file with the value line of `key` replaced by `value`.
std::string example_file_with(const char* file, const std::string& key, const std::string& value) {
    std::ifstream in(std::filesystem::path(TALVEN_SOURCE_DIR) / "example" / "input" / file);
    std::ostringstream text;
    std::string line;
    bool replace_next = false;
    while (std::getline(in, line)) {
        text << (replace_next ? value : line) << '\n';
        replace_next = !replace_next && line == key;
    }
    return text.str();
}

// Whether the program takes `value` for `key`: the reader of the file reads the example's file with
// that value in a scratch folder, and a refusal stops it with exit status 1; a zone-value file name
// is checked as the program checks it before the file is opened. IKL is taken by the reader as any
// whole number; its values are checked where the snow classes are first used.
void expect_taken(const KeyTableCase& c, const std::string& key, const std::string& value, bool taken) {
    SCOPED_TRACE(key + " = " + value);
    if (key == "IKL") {
        EXPECT_EQ(valid_snow_class_count(std::stoi(value)), taken);
        return;
    }
    const auto dir = scratch_folder("guide-value");
    write_file(dir / "input" / c.example_file, example_file_with(c.example_file, key, value));
    std::filesystem::create_directories(dir / "output");
    std::filesystem::current_path(dir);
    EXPECT_EXIT(
        {
            std::freopen("console.txt", "w", stdout);
            c.read();
            std::exit(c.refuses_name_when_opened(key) ? 1 : 0);
        },
        ::testing::ExitedWithCode(taken ? 0 : 1), "");
}

// Whether the reader keeps the title whole (a title it cuts or refuses is not kept whole).
void expect_title_kept_whole(const KeyTableCase& c, const std::string& title, bool whole) {
    SCOPED_TRACE("a title of " + std::to_string(title.size()) + " characters");
    const auto dir = scratch_folder("guide-title");
    write_file(dir / "input" / c.example_file, example_file_with(c.example_file, "PROJECTINFO", title));
    std::filesystem::create_directories(dir / "output");
    std::filesystem::current_path(dir);
    EXPECT_EXIT(
        {
            std::freopen("console.txt", "w", stdout);
            c.read();
            std::exit(PROJECTINFO.str() == title ? 0 : 2);
        },
        [whole](int status) { return (WIFEXITED(status) && WEXITSTATUS(status) == 0) == whole; }, "");
}

// The forms of a value cell, read by hand (std::regex makes g++ warn inside its own headers).
// Takes `prefix` off the front of `s` when it stands there.
bool take_prefix(std::string_view& s, std::string_view prefix) {
    if (s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    return true;
}
// Takes a whole number (digits, a minus sign before them) off the front of `s`.
std::optional<int> take_number(std::string_view& s) {
    std::size_t n = s.substr(0, 1) == "-" ? 1 : 0;
    const std::size_t first_digit = n;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == first_digit) return std::nullopt;
    const int v = std::stoi(std::string(s.substr(0, n)));
    s.remove_prefix(n);
    return v;
}
// "file name (N bytes)", "plain" before it or not: N.
std::optional<int> file_name_bytes(std::string_view s) {
    take_prefix(s, "plain ");
    if (!take_prefix(s, "file name (")) return std::nullopt;
    const std::optional<int> bytes = take_number(s);
    if (!bytes || !take_prefix(s, " bytes)") || !s.empty()) return std::nullopt;
    return bytes;
}
// "a, b, ... or z", "whole number: " before it or not: the numbers listed.
std::vector<int> listed_numbers(std::string_view s) {
    take_prefix(s, "whole number: ");
    std::vector<int> values;
    for (;;) {
        const std::optional<int> v = take_number(s);
        if (!v) return {};
        values.push_back(*v);
        if (take_prefix(s, ", ")) continue;
        if (!take_prefix(s, " or ")) return {};
        const std::optional<int> last = take_number(s);
        if (!last || !s.empty()) return {};
        values.push_back(*last);
        return values;
    }
}
// "N or more", "whole number, " before it or not: N.
std::optional<int> at_least(std::string_view s) {
    take_prefix(s, "whole number, ");
    const std::optional<int> least = take_number(s);
    if (!least || !take_prefix(s, " or more") || !s.empty()) return std::nullopt;
    return least;
}
// The first run of digits in `s`, if any.
std::optional<int> first_number(std::string_view s) {
    const std::size_t d = s.find_first_of("0123456789");
    if (d == std::string_view::npos) return std::nullopt;
    s.remove_prefix(d);
    return take_number(s);
}

// A name of `bytes` bytes, ending in ".txt".
std::string name_of(std::size_t bytes) { return std::string(bytes - 4, 'n') + ".txt"; }

// The value cell of every key says what the program takes: the length of a file name or of the
// title, the list or the least of the whole numbers allowed. The values at the ends of what the guide allows and just
// beyond them are given to the program; a value cell of another form fails, so that no range is
// written that this test does not hold against the program.
TEST_P(GuideKeyTable, ValuesAreThoseTheProgramTakes) {
    const KeyTableCase& c = GetParam();
    const GuideTable t = guide_table(guide_file("inputs.md"), c.heading);
    ASSERT_TRUE(t.found);
    const auto cwd = std::filesystem::current_path();
    for (const auto& row : t.rows) {
        ASSERT_GE(row.size(), 2u);
        const std::string& key = row[0];
        const std::string& cell = row[1];
        SCOPED_TRACE("docs/inputs.md, key " + key + ": \"" + cell + "\"");
        if (const std::optional<int> name_bytes = file_name_bytes(cell)) {
            const std::size_t bytes = static_cast<std::size_t>(*name_bytes);
            ASSERT_GT(*name_bytes, 4);
            expect_taken(c, key, name_of(bytes), true);
            expect_taken(c, key, name_of(bytes + 1), false);
        } else if (const std::vector<int> values = listed_numbers(cell); !values.empty()) {
            const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
            for (int v = *lo - 1; v <= *hi + 1; ++v)
                expect_taken(c, key, std::to_string(v), std::find(values.begin(), values.end(), v) != values.end());
        } else if (const std::optional<int> least = at_least(cell)) {
            expect_taken(c, key, std::to_string(*least), true);
            expect_taken(c, key, std::to_string(*least - 1), false);
        } else if (cell == "whole number") {
            expect_taken(c, key, "-1000000", true);
            expect_taken(c, key, "1000000", true);
        } else if (cell.rfind("five whole numbers", 0) == 0 && !first_number(cell)) {
            // A date: its fields are checked against the calendar with the simulation period.
        } else if (key == "PROJECTINFO") {
            // A title: the length the guide gives first is the longest title the program keeps whole.
            const std::optional<int> title = first_number(cell);
            ASSERT_TRUE(title && *title > 0) << "the guide gives no length of the title";
            const std::size_t length = static_cast<std::size_t>(*title);
            expect_title_kept_whole(c, std::string(length, 't'), true);
            expect_title_kept_whole(c, std::string(length + 1, 't'), false);
        } else {
            ADD_FAILURE() << "a value of a form this test cannot hold against the program";
        }
    }
    std::filesystem::current_path(cwd);
}

INSTANTIATE_TEST_SUITE_P(KeyFiles, GuideKeyTable,
                         ::testing::Values(KeyTableCase{"## input/defaults.txt: the run settings", defaults_file_keys,
                                                        "defaults.txt", read_defaults_file, refuses_name_where_used},
                                           KeyTableCase{"## input/MetDefaults.txt: the zone-value files",
                                                        met_defaults_keys, "MetDefaults.txt",
                                                        [] { read_met_defaults(ASCIIorBIN); },
                                                        refuses_zone_file_name}),
                         [](const auto& info) { return info.index == 0 ? "Defaults" : "MetDefaults"; });

}  // namespace
