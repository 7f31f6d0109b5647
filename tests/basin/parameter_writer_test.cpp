#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "basin/basin_test_support.hpp"
#include "basin/parameter_writer.hpp"
#include "control/output_file.hpp"

using namespace talven;
using namespace talven::testing;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

// Runs the writer with the given console answers; returns the console transcript.
std::string save_parameters(const std::string& answers) {
    console_use_input_text(answers);
    console_capture_begin();
    write_parameter_file();
    const std::string out = console_capture_end();
    console_use_standard_input();
    return out;
}

// Moves output/<name> to input/<name> and reads it as the parameter file.
void read_back(const std::string& name) {
    std::filesystem::rename(std::filesystem::path("output") / name, std::filesystem::path("input") / name);
    clear_parameter_arrays();
    read_parameters_from(read_file(std::filesystem::path("input") / name), name);
}

const char* PROMPT = "         name of new parameter file: ";

}  // namespace

TEST(ParameterWriter, WrittenFileReadsBackToTheSameValues) {
    WorkingFolder wf("writer-roundtrip");
    // The fixture holds values of at most 4 decimals: they come back exactly.
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(fixture_zones()));
    const std::vector<double> before = parameter_snapshot();
    EXPECT_EQ(save_parameters("saved.txt\n"), std::string(PROMPT) + " save parameter values in file...\n");
    read_back("saved.txt");
    EXPECT_EQ(parameter_snapshot(), before);

    // Values with many digits come back within the rounding to 4 decimals.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> any(-500.0, 500.0);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::uniform_real_distribution<double> above_wilting(0.2, 1.0);  // the fixture's PWP_ is 0.2
    std::uniform_real_distribution<double> time_constant(0.1, 500.0);
    std::vector<FixtureZone> zones = fixture_zones();
    for (FixtureZone& z : zones) {
        for (const char* name : {"BETA_", "TMMon3_", "GLAC_CT", "X_COORD", "PCor12_"}) z.values[name] = any(rng);
        z.values["FK_"] = above_wilting(rng);  // a share of the soil storage, at least PWP_
        z.values["BW0INI_"] = share(rng);
        z.values["TAB1_"] = time_constant(rng);
    }
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(zones));
    const std::vector<double> exact = parameter_snapshot();
    save_parameters("saved2.txt\n");
    read_back("saved2.txt");
    const std::vector<double> again = parameter_snapshot();
    ASSERT_EQ(again.size(), exact.size());
    for (std::size_t k = 0; k < exact.size(); ++k)
        EXPECT_NEAR(again[k], exact[k], 5e-5 + std::abs(exact[k]) * 1.2e-7) << "value " << k;
}

// The file saved at the save menu is written whole before it replaces an earlier file of that name
// (answer 1, overwrite): a kill while it is written (here when the new copy is whole and about to be put in place) leaves
// the earlier file whole.
TEST(ParameterWriter, KillWhileTheFileIsSavedLeavesTheEarlierFileWhole) {
    WorkingFolder wf("writer-kill");
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(fixture_zones()));
    write_file("output/saved.txt", "earlier parameter file\n");
    // The child is a fork at the statement, in the same scratch folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            set_replace_hook([](const std::string&) { ::raise(SIGKILL); });
            save_parameters("saved.txt\n1\n");
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(read_file("output/saved.txt"), "earlier parameter file\n");
    save_parameters("saved.txt\n1\n");
    EXPECT_EQ(lines_of(read_file("output/saved.txt")).size(), 2 + fixture_zones().size());
    EXPECT_FALSE(std::filesystem::exists("output/.talven-new.saved.txt"));
}

TEST(ParameterWriter, TitleNamesAndRowLayout) {
    WorkingFolder wf("writer-layout");
    std::vector<FixtureZone> zones = fixture_zones();
    std::reverse(zones.begin(), zones.end());  // rows are written in subbasin and zone order anyway
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(zones));
    FK_B(1) = 1.00004f;
    BETA_B(1) = 1.23456f;
    H1_B(1) = -2.5f;
    KBF_B(1) = 99998.0f;
    TONZ(1) = 0;
    TONZ_DIV_B(1) = 1234;
    X_COORD(1) = 2601000.125;
    TMMON_B(1, 1, 1) = 3.25f;  // the monthly array counts, not the values as read
    BW2INI_B(1, 1) = 0.5f;

    PROJECTINFO = "[none]";
    save_parameters("plain.txt\n");
    const std::vector<std::string> lines = lines_of(read_file("output/plain.txt"));
    ASSERT_EQ(lines.size(), 7u);
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d %02d %02d %4d", DATE_VALUES(5), DATE_VALUES(6), DATE_VALUES(3),
                  DATE_VALUES(2), DATE_VALUES(1));
    EXPECT_EQ(lines[0], std::string("TALVEN parameter file ") + time);
    // "hh:mm dd mm yyyy": two-digit fields with leading zeros, separated by blanks.
    ASSERT_EQ(lines[0].size(), 22u + 16u);
    for (std::size_t k : {22u, 23u, 25u, 26u, 28u, 29u, 31u, 32u, 34u, 35u, 36u, 37u})
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(lines[0][k]))) << lines[0];

    const std::vector<std::string> names = fixture_column_names();
    std::string names_line;
    for (const std::string& n : names) names_line += n + " ";
    EXPECT_EQ(lines[1], names_line);

    const auto field = [&](std::size_t row, const std::string& name) {
        const std::size_t k = static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
        return fields_of(lines[2 + row])[k];
    };
    const struct {
        const char* column;
        const char* text;
    } row1[] = {{"FK_", "1.0000"},        {"BETA_", "1.2346"},    {"H1_", "-2.5000"},  {"KBF_", "99998.0000"},
                {"TONZ", "0"},            {"Div_TONZ", "1234"},   {"NC_", "8"},        {"X_COORD", "2601000.1250"},
                {"TMMon1_", "3.2500"},    {"BW2INI_", "0.5000"},  {"DFZON_", "12.5000"}, {"QDIV_LT", "99998.0000"},
                {"NB_", "1"},             {"IZ_", "1"},           {"NZ_", "1"}};
    for (const auto& c : row1) EXPECT_EQ(field(0, c.column), c.text) << c.column;
    const int order[5][3] = {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {2, 1, 4}, {2, 2, 5}};
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(field(r, "NB_"), std::to_string(order[r][0]));
        EXPECT_EQ(field(r, "IZ_"), std::to_string(order[r][1]));
        EXPECT_EQ(field(r, "NZ_"), std::to_string(order[r][2]));
        EXPECT_EQ(lines[2 + r].back(), ' ');  // every field is followed by one blank
        EXPECT_EQ(fields_of(lines[2 + r]).size(), 169u);
    }

    // With a project title the time begins at the 52nd character; "[NONE]" is a title like any other.
    for (const char* title : {"Upper Basin", "[NONE]"}) {
        PROJECTINFO = title;
        save_parameters("titled.txt\n1\n");
        const std::string first = lines_of(read_file("output/titled.txt"))[0];
        std::snprintf(time, sizeof time, "%02d:%02d %02d %02d %4d", DATE_VALUES(5), DATE_VALUES(6), DATE_VALUES(3),
                      DATE_VALUES(2), DATE_VALUES(1));
        std::string want = title;
        want.resize(50, ' ');
        EXPECT_EQ(first, want + " " + time);
    }
}

TEST(ParameterWriter, ExistingOrUnusableNamesAreAskedAgain) {
    WorkingFolder wf("writer-names");
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(fixture_zones()));
    write_file("output/exists.txt", "old\n");
    std::filesystem::create_directories("output/runs");

    // Answer 2 at the overwrite question: another name is asked.
    std::string out = save_parameters("exists.txt\n2\nfresh.txt\n");
    EXPECT_EQ(out, std::string(PROMPT) +
                       "\n Warning: this file already exists!\n\noverwrite existing file [1]\nspecify other file name [2]: "
                       " parameter file already exists, please change name\n" +
                       PROMPT + " save parameter values in file...\n");
    EXPECT_EQ(read_file("output/exists.txt"), "old\n");
    EXPECT_EQ(lines_of(read_file("output/fresh.txt")).size(), 7u);

    // Answer 1: the existing file is replaced.
    out = save_parameters("exists.txt\n1\n");
    EXPECT_EQ(out, std::string(PROMPT) +
                       "\n Warning: this file already exists!\n\noverwrite existing file [1]\nspecify other file name [2]: "
                       "\n save parameter values in file...\n");
    EXPECT_EQ(lines_of(read_file("output/exists.txt")).size(), 7u);

    // A name that leaves output/ is refused and asked again, and so is a quoted name into a folder
    // of output/ that does not exist, and a name longer than 50 bytes, which cut would name another
    // file. An answer that begins with a slash gives no name. A quoted name into a folder that
    // exists is written there.
    out = save_parameters("'../escape.txt'\n'sub/x.txt'\n/x.txt\n" + std::string(51, 'p') + "\n'runs/safe.txt'\n");
    EXPECT_EQ(out, std::string(PROMPT) +
                       "\n ERROR: a result file name must be a relative name inside output/, without \"\\\" or a "
                       "\"..\" folder part (read: ../escape.txt) - give another name\n" +
                       PROMPT + "\n ERROR: the folder output/sub does not exist (read: sub/x.txt) - give another name\n" +
                       PROMPT + "\n ERROR: a result file name cannot be empty - give another name\n" + PROMPT +
                       "\n ERROR: a result file name has at most 50 bytes (read: " + std::string(51, 'p') +
                       ", 51 bytes) - give another name\n" + PROMPT + " save parameter values in file...\n");
    EXPECT_FALSE(std::filesystem::exists("escape.txt"));
    EXPECT_FALSE(std::filesystem::exists("output/sub"));
    EXPECT_FALSE(std::filesystem::exists("output/" + std::string(50, 'p')));
    EXPECT_EQ(lines_of(read_file("output/runs/safe.txt")).size(), 7u);

    // Unquoted, a name ends at its slash: "safe2.txt/more" writes output/safe2.txt.
    out = save_parameters("safe2.txt/more\n");
    EXPECT_EQ(out, std::string(PROMPT) + " save parameter values in file...\n");
    EXPECT_EQ(lines_of(read_file("output/safe2.txt")).size(), 7u);
}

TEST(ParameterWriter, BasinWithoutZonesGivesTitleAndNames) {
    WorkingFolder wf("writer-empty");
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text({}));
    save_parameters("empty.txt\n");
    EXPECT_EQ(lines_of(read_file("output/empty.txt")).size(), 2u);
}
