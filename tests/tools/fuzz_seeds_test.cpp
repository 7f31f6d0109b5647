// The committed seeds of the fuzz targets, replayed through each target as the fuzzer runs them
// (its `<target>_fuzz_replay`, built with the tests): every seed is within the longest input the
// target gives the fuzzer (-max_len), each seed made for a bound reaches that bound and no other,
// the whole corpus of a target reaches every bound the target sets, and the seed of a valid file
// is taken whole under the target's small bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

// What a replay reports when it ends: "bounds reached: N inputs, R refused, the largest S bytes
// (-max_len=M); <bound> <count>; ...".
struct Reached {
    long inputs = -1, refused = -1, largest = -1, max_len = -1;
    std::map<std::string, long> bounds;
};

Reached parse_reached(const std::string& output) {
    Reached r;
    const std::size_t at = output.find("bounds reached: ");
    if (at == std::string::npos) return r;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    int used = 0;
    if (std::sscanf(line.c_str(), "bounds reached: %ld inputs, %ld refused, the largest %ld bytes (-max_len=%ld)%n",
                    &r.inputs, &r.refused, &r.largest, &r.max_len, &used) != 4)
        return Reached{};
    // "; <bound> <count>" for each bound the target sets.
    std::string rest = line.substr(static_cast<std::size_t>(used));
    while (rest.rfind("; ", 0) == 0) {
        const std::size_t next = rest.find("; ", 2);
        const std::string item = rest.substr(2, next == std::string::npos ? std::string::npos : next - 2);
        const std::size_t blank = item.rfind(' ');
        if (blank == std::string::npos) break;
        r.bounds[item.substr(0, blank)] = std::stol(item.substr(blank + 1));
        rest = next == std::string::npos ? "" : rest.substr(next);
    }
    return r;
}

fs::path corpus(const std::string& target) { return fs::path(TALVEN_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / target; }

CommandResult replay(const std::string& target, const fs::path& inputs) {
    const fs::path tmp = scratch_folder("fuzz-replay");
    return run_command({(fs::path(TALVEN_BINARY_DIR) / (target + "_fuzz_replay")).string(), inputs.string()},
                       {"TMPDIR=" + tmp.string(), "ASAN_OPTIONS=detect_leaks=0"}, 300);
}

const std::vector<std::string> READER_BOUNDS = {"line limit", "lines without a value", "their characters"};
const std::vector<std::string> ALL_BOUNDS = {"line limit", "lines without a value", "their characters", "line bound"};

// The bounds each target sets.
const std::map<std::string, std::vector<std::string>> TARGETS = {
    {"free_reader", ALL_BOUNDS},
    {"parameter_file", READER_BOUNDS},
    {"state_file", READER_BOUNDS},
    {"zones_for_cells", ALL_BOUNDS},
    {"data_file", READER_BOUNDS},
    {"zone_values", READER_BOUNDS},
    {"inflow_files", READER_BOUNDS},
    {"monthly_temperature", READER_BOUNDS},
    {"radiation_table", READER_BOUNDS},
    {"settings_files", READER_BOUNDS},
    {"selection_table", READER_BOUNDS},
    {"console_answers", {"line limit", "their characters", "answer line bound", "refused characters"}},
};

TEST(FuzzSeeds, EachSeedMadeForABoundReachesThatBoundAndNoOther) {
    // Seed file -> the bound it is made to reach: a line one character beyond the line limit, one
    // line without a value beyond their capacity, their characters one beyond theirs, one line
    // beyond the line bound (the free-reader target takes its bounds from the first bytes, set to
    // their largest in these seeds: 256 characters, 64 lines, 7 lines and 511 characters).
    struct Case {
        const char* target;
        const char* seed;
        const char* bound;
    };
    const Case cases[] = {
        {"free_reader", "line_limit.txt", "line limit"},
        {"free_reader", "lines_without_value.txt", "lines without a value"},
        {"free_reader", "characters_without_value.txt", "their characters"},
        {"free_reader", "line_bound.txt", "line bound"},
        {"parameter_file", "line_limit.txt", "line limit"},
        {"parameter_file", "lines_without_value.txt", "lines without a value"},
        {"parameter_file", "characters_without_value.txt", "their characters"},
        {"state_file", "line_limit.txt", "line limit"},
        {"state_file", "lines_without_value.txt", "lines without a value"},
        {"state_file", "characters_without_value.txt", "their characters"},
        {"zones_for_cells", "line_limit.txt", "line limit"},
        {"zones_for_cells", "lines_without_value.txt", "lines without a value"},
        {"zones_for_cells", "characters_without_value.txt", "their characters"},
        {"zones_for_cells", "line_bound.txt", "line bound"},
        {"data_file", "line_limit.txt", "line limit"},
        {"data_file", "lines_without_value.txt", "lines without a value"},
        {"data_file", "characters_without_value.txt", "their characters"},
        {"zone_values", "line_limit.txt", "line limit"},
        {"zone_values", "lines_without_value.txt", "lines without a value"},
        {"zone_values", "characters_without_value.txt", "their characters"},
        {"inflow_files", "line_limit.txt", "line limit"},
        {"inflow_files", "lines_without_value.txt", "lines without a value"},
        {"inflow_files", "characters_without_value.txt", "their characters"},
        {"monthly_temperature", "line_limit.txt", "line limit"},
        {"monthly_temperature", "lines_without_value.txt", "lines without a value"},
        {"monthly_temperature", "characters_without_value.txt", "their characters"},
        {"radiation_table", "line_limit.txt", "line limit"},
        {"radiation_table", "lines_without_value.txt", "lines without a value"},
        {"radiation_table", "characters_without_value.txt", "their characters"},
        {"settings_files", "line_limit.txt", "line limit"},
        {"settings_files", "lines_without_value.txt", "lines without a value"},
        {"settings_files", "characters_without_value.txt", "their characters"},
        {"selection_table", "line_limit.txt", "line limit"},
        {"selection_table", "lines_without_value.txt", "lines without a value"},
        {"selection_table", "characters_without_value.txt", "their characters"},
        // The console: a line of 600 characters; three lines of 500 blanks; 10 001 empty lines
        // after an answer; three refused answers of about 500 characters each.
        {"console_answers", "line_limit.txt", "line limit"},
        {"console_answers", "characters_without_value.txt", "their characters"},
        {"console_answers", "answer_line_bound.txt", "answer line bound"},
        {"console_answers", "refused_characters.txt", "refused characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.seed);
        const fs::path seed = corpus(c.target) / c.seed;
        const CommandResult result = replay(c.target, seed);
        ASSERT_EQ(result.status, 0) << result.output;
        const Reached r = parse_reached(result.output);
        EXPECT_EQ(r.inputs, 1) << result.output;
        EXPECT_EQ(r.largest, static_cast<long>(fs::file_size(seed))) << result.output;
        std::map<std::string, long> expected;
        for (const std::string& b : TARGETS.at(c.target)) expected[b] = b == c.bound ? 1 : 0;
        EXPECT_EQ(r.bounds, expected) << result.output;
    }
}

TEST(FuzzSeeds, TheCorpusOfEachTargetIsWithinItsLongestInputAndReachesEveryBound) {
    for (const auto& [target, bounds] : TARGETS) {
        SCOPED_TRACE(target);
        const CommandResult result = replay(target, corpus(target));
        // A seed longer than -max_len is refused by the replay, as the fuzzer would cut it.
        ASSERT_EQ(result.status, 0) << result.output;
        const Reached r = parse_reached(result.output);
        long files = 0, largest = 0;
        for (const auto& entry : fs::directory_iterator(corpus(target))) {
            ++files;
            largest = std::max(largest, static_cast<long>(entry.file_size()));
        }
        EXPECT_EQ(r.inputs, files) << result.output;
        EXPECT_EQ(r.largest, largest) << result.output;
        EXPECT_LE(r.largest, r.max_len) << result.output;
        ASSERT_EQ(r.bounds.size(), bounds.size()) << result.output;
        for (const std::string& b : bounds) EXPECT_GE(r.bounds.count(b) ? r.bounds.at(b) : 0, 1) << b << "\n" << result.output;
    }
}

TEST(FuzzSeeds, TheSeedOfAValidFileIsTakenWholeUnderTheSmallBounds) {
    // A seed that mutations start from must be read to its end, not refused at a bound of the
    // target: every line within the line limit, the file within the longest input. The console's
    // dialogue ends only with the end of its input, a stop: its valid answers reach no bound.
    struct Case {
        const char* target;
        const char* seed;
        long refused;
    };
    const Case cases[] = {
        {"parameter_file", "fixture_params.txt", 0},
        {"state_file", "fixture_states.txt", 0},
        {"zones_for_cells", "fixture_grid.txt", 0},
        // The file ends at "file_end": 33 blank lines (one beyond the capacity of lines without a
        // value) or a line of 600 characters after it are not read.
        {"zones_for_cells", "blank_lines_after_file_end.txt", 0},
        {"zones_for_cells", "long_line_after_file_end.txt", 0},
        {"data_file", "fixture_data.txt", 0},
        {"data_file", "record_over_lines.txt", 0},
        {"zone_values", "fixture_text.txt", 0},
        {"zone_values", "fixture_binary.txt", 0},
        {"inflow_files", "fixture_qsim.txt", 0},
        {"inflow_files", "fixture_addflux.txt", 0},
        {"monthly_temperature", "fixture_text.txt", 0},
        {"monthly_temperature", "fixture_binary.txt", 0},
        {"radiation_table", "fixture_table.txt", 0},
        {"settings_files", "fixture_defaults.txt", 0},
        {"settings_files", "fixture_met_defaults.txt", 0},
        {"selection_table", "fixture_table.txt", 0},
        {"console_answers", "answers.txt", 1},
        {"console_answers", "refused_and_taken.txt", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.seed);
        const CommandResult result = replay(c.target, corpus(c.target) / c.seed);
        ASSERT_EQ(result.status, 0) << result.output;
        const Reached r = parse_reached(result.output);
        EXPECT_EQ(r.inputs, 1) << result.output;
        EXPECT_EQ(r.refused, c.refused) << result.output;
        for (const auto& [bound, count] : r.bounds) EXPECT_EQ(count, 0) << bound << "\n" << result.output;
    }
}

TEST(FuzzSeeds, ASeedLongerThanTheLongestInputIsRefusedByTheReplay) {
    // The fuzzer would read only the first -max_len bytes of such a seed: the replay says so and
    // fails, so that no such seed is committed unseen.
    const fs::path dir = scratch_folder("fuzz-long-seed");
    write_file(dir / "long.txt", std::string(30000, '1'));
    const CommandResult result = replay("state_file", dir);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("long.txt: 30000 bytes, longer than -max_len="), std::string::npos) << result.output;
}

}  // namespace
}  // namespace talven::testing
