// The ways a start ends while the parameter file is read and the topology derived, run by the
// program in a copy of the fixture basin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "basin/fixture_basin.hpp"
#include "basin/parameter_file.hpp"
#include "control/free_reader.hpp"
#include "e2e/run_program.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

std::string log_line(const std::string& log, int n) {
    std::size_t p = 0;
    for (int k = 1; k < n; ++k) p = log.find('\n', p) + 1;
    return log.substr(p, log.find('\n', p) - p);
}

// The fixture's parameter file after a change of its zones or column names.
std::string params_with(const std::function<void(std::vector<FixtureZone>&, std::vector<std::string>&)>& change) {
    std::vector<FixtureZone> zones = fixture_zones();
    std::vector<std::string> names = fixture_column_names();
    change(zones, names);
    return parameter_file_text(zones, names);
}

void rename_column(std::vector<std::string>& names, const std::string& from, const std::string& to) {
    *std::find(names.begin(), names.end(), from) = to;
}

std::string row_head(int row) {
    return " ERROR in parameter file \"params.txt\", zone row " + std::to_string(row) + " (line " + std::to_string(row + 2) +
           "):\n";
}
// The fixture with a change of its zone list, run by the program in the scratch folder `dir`.
ProgramRun run_changed_fixture(const fs::path& dir, const std::function<void(std::vector<FixtureZone>&)>& change,
                               const std::string& answers) {
    std::vector<FixtureZone> zones = fixture_zones();
    change(zones);
    write_file(dir / "input" / "params.txt", parameter_file_text(zones));
    return run_program(dir, answers);
}

// The last n characters of a console output (all of it when it is shorter).
std::string last_chars(const std::string& out, std::size_t n) {
    return out.size() < n ? out : out.substr(out.size() - n);
}

const std::string FILE_HEAD = " ERROR in parameter file \"params.txt\":\n";
const std::string TERMINATED = " program terminated\n";

struct Refusal {
    const char* name;
    std::string params;
    std::string message;  // console lines of the refusal
};

}  // namespace

TEST(ParameterFileRefusals, EveryRefusedFileStopsBeforeAnythingIsWritten) {
    const std::string text = parameter_file_text(fixture_zones());
    // Text variants: the first `keep` values of zone row `row` followed by `tail`, the other lines unchanged.
    const auto row_cut = [&](int row, int keep, const std::string& tail) {
        std::string out;
        std::size_t p = 0;
        for (int line = 1; p < text.size(); ++line) {
            const std::size_t end = text.find('\n', p);
            std::string l = text.substr(p, end - p);
            if (line == row + 2) {
                std::size_t q = 0;
                for (int k = 0; k < keep; ++k) q = l.find(' ', q) + 1;
                l = l.substr(0, q) + tail;
            }
            out += l + "\n";
            p = end + 1;
        }
        return out;
    };
    const std::string cut = row_cut(5, 160, "");
    const std::string slash = row_cut(2, 9, "/ 1 2 3");
    const std::string word = row_cut(2, 1, "abc 2 3");
    std::string names_split = text;
    names_split[names_split.find(" PCor1_")] = '\n';
    std::vector<std::string> short_names = fixture_column_names();
    short_names.pop_back();
    std::string names_slash = parameter_file_text(fixture_zones(), short_names);
    names_slash.insert(names_slash.find('\n', names_slash.find('\n') + 1), " /");

    const Refusal cases[] = {
        {"no-nb-column", params_with([](auto&, auto& n) { rename_column(n, "NB_", "SUBBASIN"); }),
         FILE_HEAD + " the column NB_ (subbasin number) is missing\n"},
        {"no-iz-column", params_with([](auto&, auto& n) { rename_column(n, "IZ_", "iz_"); }),
         FILE_HEAD + " the column IZ_ (zone number within the subbasin) is missing\n"},
        {"no-nz-column", params_with([](auto&, auto& n) { rename_column(n, "NZ_", "N_Z"); }),
         FILE_HEAD + " the column NZ_ (global zone number) is missing\n"},
        {"nb-17", params_with([](auto& z, auto&) { z[3].values["NB_"] = 17; }),
         row_head(4) + " NB_ = 17 is outside 1 to 16\n"},
        {"iz-minus-half", params_with([](auto& z, auto&) { z[1].values["IZ_"] = -0.5; }),
         row_head(2) + " IZ_ = -0.5 is outside 1 to 1000\n"},
        {"iz-1001", params_with([](auto& z, auto&) { z[4].values["IZ_"] = 1001; }),
         row_head(5) + " IZ_ = 1001 is outside 1 to 1000\n"},
        {"nz-5050", params_with([](auto& z, auto&) { z[4].values["NZ_"] = 5050; }),
         row_head(5) + " NZ_ = 5050 is outside 1 to 5049\n"},
        {"pair-twice", params_with([](auto& z, auto&) { z[2].values["IZ_"] = 2; }),
         row_head(3) + " subbasin 1, zone 2 is given twice (zone rows 2 and 3)\n"},
        {"nz-twice", params_with([](auto& z, auto&) { z[4].values["NZ_"] = 4; }),
         row_head(5) + " the global zone number NZ_ = 4 is given twice (zone rows 4 and 5)\n"},
        {"nz-hole", params_with([](auto& z, auto&) { z[4].values["NZ_"] = 7; }),
         FILE_HEAD + " no zone row has NZ_ = 5; the global zone numbers must run from 1 to 5, one per zone row\n"},
        {"iz-gap", params_with([](auto& z, auto&) { z[2].values["IZ_"] = 4; }),
         FILE_HEAD + " subbasin 1 has no zone 3; its zones must be numbered 1 to 4 without a gap\n"},
        {"area-zero", params_with([](auto& z, auto&) { z[1].area = 0; }),
         row_head(2) + " the zone area DFZON_ = 0 must be above 0\n"},
        {"area-negative", params_with([](auto& z, auto&) { z[0].area = -3.5; }),
         row_head(1) + " the zone area DFZON_ = -3.5 must be above 0\n"},
        {"no-area-column", params_with([](auto&, auto& n) { rename_column(n, "DFZON_", "SPARE3_x"); }),
         row_head(1) + " the zone has no area: the column DFZON_ is missing\n"},
        {"tonz-unknown", params_with([](auto& z, auto&) { z[4].tonz = 9; }),
         row_head(5) + " TONZ = 9 is neither 0 nor the global zone number of a zone (1 to 5)\n"},
        {"tonz-negative", params_with([](auto& z, auto&) { z[0].tonz = -2; }),
         row_head(1) + " TONZ = -2 is neither 0 nor the global zone number of a zone (1 to 5)\n"},
        {"div-unknown", params_with([](auto& z, auto&) { z[1].values["Div_TONZ"] = 6; }),
         row_head(2) + " Div_TONZ = 6 is neither 0 nor the global zone number of a zone (1 to 5)\n"},
        {"tonz-cycle", params_with([](auto& z, auto&) { z[4].tonz = 1; }),
         FILE_HEAD + " the TONZ links form a cycle: NZ 1 -> 2 -> 3 -> 4 -> 5 -> 1\n"},
        {"tonz-self", params_with([](auto& z, auto&) { z[4].tonz = 5; }),
         FILE_HEAD + " the TONZ links form a cycle: NZ 5 -> 5\n"},
        {"div-cycle", params_with([](auto& z, auto&) {
             z[0].values["Div_TONZ"] = 3;
             z[2].values["Div_TONZ"] = 1;
         }),
         FILE_HEAD + " the Div_TONZ links within subbasin 1 form a cycle: NZ 1 -> 3 -> 1\n"},
        {"nc-huge", params_with([](auto& z, auto&) { z[2].values["NC_"] = 1e20; }),
         row_head(3) + " column NC_: the value 1e+20 cannot be stored as a whole number\n"},
        {"short-last-row", cut, row_head(5) + " the file ends after 160 of the 169 values of this row\n"},
        {"slash-in-row", slash, row_head(2) + " a slash ends this row after 9 of its 169 values\n"},
        {"not-a-number", word, row_head(2) + " column BETA_: 'abc' cannot be read as a number\n"},
        {"names-split", names_split, FILE_HEAD + " the 169 column names must all stand on line 2\n"},
        {"names-short", parameter_file_text(fixture_zones(), short_names),
         FILE_HEAD + " the 169 column names must all stand on line 2\n"},
        {"names-slash", names_slash, FILE_HEAD + " the column-name line holds 168 names; it must hold all 169 names\n"},
        {"empty-file", "", FILE_HEAD + " the file is empty\n"},
        // Numbers outside the range in which the model's formulas are defined.
        {"area-infinite", params_with([](auto& z, auto&) { z[1].area = INFINITY; }),
         row_head(2) + " column DFZON_: 'inf' is not a finite number within the range of its value\n"},
        {"surface-runoff-time-constant-zero", params_with([](auto& z, auto&) { z[2].values["TAB1_"] = 0; }),
         row_head(3) + " column TAB1_: the value 0 must be above 0\n"},
        {"base-flow-time-constant-negative", params_with([](auto& z, auto&) { z[4].values["TAB3_"] = -10; }),
         row_head(5) + " column TAB3_: the value -10 must be above 0\n"},
        {"field-capacity-above-one", params_with([](auto& z, auto&) { z[0].values["FK_"] = 1.5; }),
         row_head(1) + " column FK_: the value 1.5 must lie between 0 and 1\n"},
        // A land zone's soil needs room between its wilting point (PWP_ 0.2 in the fixture) and its
        // field capacity (FK_ 0.5).
        {"field-capacity-below-wilting-point", params_with([](auto& z, auto&) { z[2].values["FK_"] = 0.05; }),
         row_head(3) + " the field capacity FK_ = 0.05 lies below the wilting point PWP_ = 0.2; it must be at least"
                       " the wilting point\n"},
        {"wilting-point-above-field-capacity", params_with([](auto& z, auto&) { z[0].values["PWP_"] = 0.6; }),
         row_head(1) + " the field capacity FK_ = 0.5 lies below the wilting point PWP_ = 0.6; it must be at least"
                       " the wilting point\n"},
        {"negative-initial-store", params_with([](auto& z, auto&) { z[3].values["BW3INI_"] = -1; }),
         row_head(4) + " column BW3INI_: the value -1 must not be negative\n"},
        // Initial states: the soil moisture is a share of the field-capacity storage, the stores
        // hold millimetres of water or snow.
        {"initial-soil-moisture-negative", params_with([](auto& z, auto&) { z[0].values["BW0INI_"] = -1; }),
         row_head(1) + " column BW0INI_: the value -1 must lie between 0 and 1\n"},
        {"initial-soil-moisture-above-field-capacity", params_with([](auto& z, auto&) { z[0].values["BW0INI_"] = 5; }),
         row_head(1) + " column BW0INI_: the value 5 must lie between 0 and 1\n"},
        {"initial-soil-moisture-below-32-bit-integers",
         params_with([](auto& z, auto&) { z[2].values["BW0INI_"] = -2147483649.0; }),
         row_head(3) + " column BW0INI_: the value -2147483649 must lie between 0 and 1\n"},
        {"initial-routing-store-negative", params_with([](auto& z, auto&) { z[1].values["BW4INI_"] = -0.25; }),
         row_head(2) + " column BW4INI_: the value -0.25 must not be negative\n"},
        {"initial-snow-water-equivalent-negative", params_with([](auto& z, auto&) { z[4].values["KSWINI_"] = -3; }),
         row_head(5) + " column KSWINI_: the value -3 must not be negative\n"},
        {"initial-snow-depth-negative", params_with([](auto& z, auto&) { z[2].values["KSHINI_"] = -1; }),
         row_head(3) + " column KSHINI_: the value -1 must not be negative\n"},
        {"initial-glacier-store-negative", params_with([](auto& z, auto&) { z[0].values["GLAC_INI"] = -100; }),
         row_head(1) + " column GLAC_INI: the value -100 must not be negative\n"},
        {"negative-interception-capacity", params_with([](auto& z, auto&) { z[2].values["INTMAX7_"] = -0.5; }),
         row_head(3) + " column INTMAX7_: the value -0.5 must not be negative\n"},
        {"new-snow-density-zero-of-subbasin-2", params_with([](auto& z, auto&) { z[1].values["NSRHOMAX_"] = 0; }),
         row_head(2) + " column NSRHOMAX_: the value 0 must be above 0\n"},
        {"glacier-ice-share-above-one", params_with([](auto& z, auto&) { z[0].values["GLAC_ICECOV"] = 2; }),
         row_head(1) + " column GLAC_ICECOV: the value 2 must lie between 0 and 1\n"},
        // Finite numbers beyond the range of the 32-bit real a column is stored in, whether or not
        // the model reads the value in that row.
        {"monthly-value-beyond-32-bits", params_with([](auto& z, auto&) { z[2].values["INTMAX7_"] = -1e39; }),
         row_head(3) + " column INTMAX7_: the value -1e+39 is not a finite number within the range of a 32-bit real\n"},
        {"initial-store-beyond-32-bits", params_with([](auto& z, auto&) { z[3].values["BW1INI_"] = 1e39; }),
         row_head(4) + " column BW1INI_: the value 1e+39 is not a finite number within the range of a 32-bit real\n"},
        {"glacier-store-of-no-glacier-beyond-32-bits", params_with([](auto& z, auto&) { z[1].values["GLAC_INI"] = 1e39; }),
         row_head(2) + " column GLAC_INI: the value 1e+39 is not a finite number within the range of a 32-bit real\n"},
        {"subbasin-value-of-no-subbasin-beyond-32-bits", params_with([](auto& z, auto&) { z[4].values["TAB5_"] = 3.5e38; }),
         row_head(5) + " column TAB5_: the value 3.5e+38 is not a finite number within the range of a 32-bit real\n"},
    };
    for (const Refusal& c : cases) {
        const auto dir = fixture_copy("basin_small", std::string("refuse-") + c.name);
        write_file(dir / "input" / "params.txt", c.params);
        const ProgramRun r = run_program(dir, "\n");
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.out.find(" %%%%%%%%%%%%%%% read parameters %%%%%%%%%%%%%%%\n\n" + c.message + TERMINATED),
                  std::string::npos)
            << c.name << "\n" << r.out;
        EXPECT_EQ(r.out.find("loading parameters"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(dir / "output" / "parameters.txt")) << c.name;
        // The file exists, whatever it holds (an empty file too): no error number is set, and no
        // log says that it does not exist.
        EXPECT_FALSE(fs::exists(dir / "errorfile.log")) << c.name << "\n" << read_file(dir / "errorfile.log");
        fs::remove_all(dir);
    }
}

// A range holds where the model reads the value: a per-subbasin column in a row whose NZ_ names
// no subbasin, and a glacier column of a zone that is no glacier, are not read and not refused; nor
// is the field capacity of a water body (row 4), whose soil no routine uses, below its wilting
// point. A field capacity equal to the wilting point leaves the soil no room but takes nothing below 0.
TEST(ParameterFileRefusals, ValuesTheModelDoesNotReadAreNotRefused) {
    const auto dir = fixture_copy("basin_small", "refuse-unread-values");
    write_file(dir / "input" / "params.txt", params_with([](auto& z, auto&) {
                   z[4].values["NSRHOMAX_"] = 0;   // NZ 5: the basin has 2 subbasins
                   z[2].values["GLAC_ICECOV"] = 3;  // NC 1: no glacier
                   z[3].values["FK_"] = 0.05;       // a water body
                   z[1].values["FK_"] = 0.2;        // at the wilting point
               }));
    const ProgramRun r = run_program(dir, "");
    EXPECT_NE(r.out.find(" loading parameters...\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ERROR in parameter file"), std::string::npos) << r.out;
    fs::remove_all(dir);
}

// Every line of the parameter file becomes a line of 5000 characters in output/parameters.txt, so
// the lines without a value of the whole file have a capacity of their own, 100 000: one more,
// wherever the lines stand (after the title, spread between the rows, after the rows), refuses the
// file while its rows are counted, before anything is stored or written.
TEST(ParameterFileRefusals, LinesWithoutValueBeyondTheCapacity) {
    const std::string text = parameter_file_text(fixture_zones());
    const long capacity = talven::PARAMETER_FILE_LINES_WITHOUT_VALUE;
    ASSERT_EQ(capacity, 100'000);
    const auto blank_lines = [](long n) { return std::string(static_cast<std::size_t>(n), '\n'); };
    // The fixture's file: the title, the names and 5 zone rows, 7 lines; `before_each_row` blank
    // lines before each row.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end_of_line = text.find('\n', at) + 1;
        lines.push_back(text.substr(at, end_of_line - at));
        at = end_of_line;
    }
    ASSERT_EQ(lines.size(), 7u);
    const auto spread = [&](long before_each_row) {
        std::string t = lines[0] + lines[1];
        for (std::size_t k = 2; k < lines.size(); ++k) t += blank_lines(before_each_row) + lines[k];
        return t;
    };
    const auto refusal = [&](long line) {
        return FILE_HEAD + " ERROR: line " + std::to_string(line) + " of \"input/params.txt\": more than 100000 lines of " +
               "the input up to here hold no value (nothing but blanks, tabs, commas and carriage returns), more " +
               "than the parameter " +
               "file may hold (each would become a line of 5000 characters in output/parameters.txt) - check the " +
               "file\n" + TERMINATED;
    };
    const struct {
        const char* name;
        std::string params;
        std::string refusal;  // empty: taken
        long copy_lines;      // lines of output/parameters.txt when taken
    } cases[] = {
        {"after-the-title", lines[0] + blank_lines(capacity + 1), refusal(2 + capacity), 0},
        {"after-the-rows", text + blank_lines(capacity + 1), refusal(8 + capacity), 0},
        // 25 000 before each of the 5 rows: no run of them comes near the capacity, but the first
        // blank line before the fifth row (line 2 + 4 x 25 001 + 1) is the 100 001st.
        {"spread-between-the-rows", spread(25'000), refusal(2 + 4 * 25'001 + 1), 0},
        {"as-many-as-the-capacity", spread(20'000), "", 7 + capacity},
        {"a-few-after-the-rows", text + blank_lines(3), "", 10},
    };
    for (const auto& c : cases) {
        const auto dir = fixture_copy("basin_small", std::string("refuse-no-value-") + c.name);
        write_file(dir / "input" / "params.txt", c.params);
        const ProgramRun r = run_program(dir, "\n");
        if (!c.refusal.empty()) {
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_NE(r.out.find(" %%%%%%%%%%%%%%% read parameters %%%%%%%%%%%%%%%\n\n" + c.refusal), std::string::npos)
                << c.name << "\n" << r.out << r.err;
            EXPECT_EQ(r.out.find("loading parameters"), std::string::npos) << c.name;
            EXPECT_FALSE(fs::exists(dir / "output" / "parameters.txt")) << c.name;
            EXPECT_FALSE(fs::exists(dir / "errorfile.log")) << c.name;
        } else {
            EXPECT_NE(r.out.find(" loading parameters...\n"), std::string::npos) << c.name << "\n" << r.out << r.err;
            EXPECT_EQ(r.out.find("ERROR in parameter file"), std::string::npos) << c.name << "\n" << r.out;
            EXPECT_EQ(r.err.find("hold no value"), std::string::npos) << c.name << "\n" << r.err;
            // Each line of the file, 5000 characters and its line end.
            std::error_code ec;
            EXPECT_EQ(fs::file_size(dir / "output" / "parameters.txt", ec),
                      static_cast<std::uintmax_t>(c.copy_lines) * 5001u)
                << c.name;
        }
        fs::remove_all(dir);
    }
}

TEST(ParameterFileRefusals, InvalidColumnNameAndRowLimit) {
    {
        const auto dir = fixture_copy("basin_small", "refuse-column-name");
        write_file(dir / "input" / "params.txt", params_with([](auto&, auto& n) { rename_column(n, "TAB1_", "tab1_"); }));
        const ProgramRun r = run_program(dir, "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(" loading parameters...\n ERROR: Invalid parameter name!\n name = tab1_           \n"),
                  std::string::npos)
            << r.out;
        EXPECT_FALSE(fs::exists(dir / "output" / "parameters.txt"));
        EXPECT_FALSE(fs::exists(dir / "errorfile.log"));
        fs::remove_all(dir);
    }
    {
        // The area column in lower case is an unknown name like any other, not a missing area.
        const auto dir = fixture_copy("basin_small", "refuse-area-name");
        write_file(dir / "input" / "params.txt", params_with([](auto&, auto& n) { rename_column(n, "DFZON_", "dfzon_"); }));
        const ProgramRun r = run_program(dir, "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(" loading parameters...\n ERROR: Invalid parameter name!\n name = dfzon_          \n"),
                  std::string::npos)
            << r.out;
        EXPECT_FALSE(fs::exists(dir / "output" / "parameters.txt"));
        fs::remove_all(dir);
    }
    {
        const auto dir = fixture_copy("basin_small", "refuse-row-limit");
        std::vector<FixtureZone> zones;
        for (int i = 1; i <= 5050; ++i) zones.push_back({(i - 1) / 1000 + 1, (i - 1) % 1000 + 1, i, 0, 1.0, 900, {}});
        write_file(dir / "input" / "params.txt", parameter_file_text(zones));
        const ProgramRun r = run_program(dir, "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(" read parameters %%%%%%%%%%%%%%%\n more zones than MAXZONE\n program terminated\n"
                             " ERROR in parameter file \"params.txt\", zone row 5050 (line 5052): the program takes at"
                             " most 5049 zone rows\n"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "output" / "parameters.txt"));
        EXPECT_FALSE(fs::exists(dir / "errorfile.log"));
        fs::remove_all(dir);
    }
}

TEST(ParameterFileRefusals, NumberedErrorsOfTheSetUp) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        int number;
        std::string log_message;
        std::string console_end;
        bool parameters_copied;
    } cases[] = {
        {"error-3", [](const fs::path& d) { fs::remove(d / "input" / "params.txt"); }, 3,
         " Parameterfile does not exist - check input folder",
         " ##\n #############################################\n\n ERROR: the parameter file \"input/params.txt\" does not"
         " exist\n",
         false},
        {"error-4", [](const fs::path& d) { fs::remove(d / "input" / "QOBS_test.txt"); }, 4,
         " Discharge Datafile \"QOBS_test.txt\" does not exist - check input folder",
         " determine links between zones and subbasins...\n\n ERROR: could not find data file!\n ERROR: the data file"
         " \"input/QOBS_test.txt\" does not exist\n",
         true},
        {"error-88", [](const fs::path& d) { fs::remove_all(d / "output"); }, 88, " output folder does not exist!",
         " loading parameters...\n\n ERROR: output folder does not exist!\n", false},
    };
    for (const auto& c : cases) {
        const auto dir = fixture_copy("basin_small", c.name);
        c.change(dir);
        const ProgramRun r = run_program(dir, "\n");
        EXPECT_EQ(r.status, 1) << c.name;
        ASSERT_GE(r.out.size(), c.console_end.size()) << c.name;
        EXPECT_EQ(r.out.substr(r.out.size() - c.console_end.size()), c.console_end) << c.name << "\n" << r.out;
        const std::string log = read_file(dir / "errorfile.log");
        EXPECT_EQ(log_line(log, 3), " Error #: " + std::string(c.number < 10 ? " " : "") + std::to_string(c.number));
        EXPECT_EQ(log_line(log, 4), c.log_message) << c.name;
        EXPECT_EQ(fs::exists(dir / "output" / "parameters.txt"), c.parameters_copied) << c.name;
        EXPECT_EQ(fs::exists(dir / "output" / "topology.txt"), c.parameters_copied) << c.name;
        fs::remove_all(dir);
    }
}

// Subbasins are routed in increasing number: a zone that drains into a lower-numbered subbasin
// is refused once the parameter file has been read, before the topology report and the data file.
TEST(ParameterFileRefusals, ZoneDrainingIntoALowerNumberedSubbasinIsRefused) {
    const struct {
        const char* name;
        std::function<void(std::vector<FixtureZone>&)> change;
        const char* zone;  // the message line that names the zone
    } cases[] = {
        // The fixture's subbasins numbered the other way round: the glacier, alpine and forest
        // zones (with the alpine zone's diversion into the meadow) become subbasin 2 and drain
        // into the lake, now zone 1 of subbasin 1.
        {"subbasins-swapped",
         [](std::vector<FixtureZone>& z) {
             const int new_nz[] = {0, 3, 4, 5, 1, 2};
             for (FixtureZone& zone : z) {
                 zone.nb = 3 - zone.nb;
                 zone.nz = new_nz[zone.nz];
                 zone.tonz = new_nz[zone.tonz];
                 if (auto d = zone.values.find("Div_TONZ"); d != zone.values.end())
                     d->second = new_nz[static_cast<int>(d->second)];
             }
         },
         " subbasin 2, zone 3 (NZ_ = 5) drains into zone 1 of subbasin 1 (TONZ = 1);\n"},
        // A zone that is not the outlet of its subbasin: subbasin 2 itself drains out of the basin.
        {"one-zone-of-subbasin-2", [](std::vector<FixtureZone>& z) { z.push_back({2, 3, 6, 3, 2.0, 900, {}}); },
         " subbasin 2, zone 3 (NZ_ = 6) drains into zone 3 of subbasin 1 (TONZ = 3);\n"},
        {"subbasin-3-into-2", [](std::vector<FixtureZone>& z) { z.push_back({3, 1, 6, 4, 2.0, 900, {}}); },
         " subbasin 3, zone 1 (NZ_ = 6) drains into zone 1 of subbasin 2 (TONZ = 4);\n"},
    };
    for (const auto& c : cases) {
        const auto dir = fixture_copy("basin_small", std::string("numbering-") + c.name);
        const ProgramRun r = run_changed_fixture(dir, c.change, "\n");
        EXPECT_EQ(r.status, 1) << c.name;
        const std::string stop = " determine links between zones and subbasins...\n\n" + FILE_HEAD + c.zone +
                                 " upstream subbasins must carry lower numbers than the subbasins they drain into\n" +
                                 TERMINATED;
        EXPECT_EQ(last_chars(r.out, stop.size()), stop) << c.name << "\n" << r.out;
        EXPECT_TRUE(fs::exists(dir / "output" / "parameters.txt")) << c.name;
        EXPECT_FALSE(fs::exists(dir / "output" / "topology.txt")) << c.name;
        EXPECT_FALSE(fs::exists(dir / "errorfile.log")) << c.name;
        fs::remove_all(dir);
    }
}

// A diversion into a zone routed before the diverting one ends the program, also when the
// threshold or ratio test has just switched it off (its thresholds of 99998 still add up to more
// than 0), after the messages of that test.
TEST(ParameterFileRefusals, DiversionIntoAZoneRoutedEarlierStopsTheProgram) {
    // Sets the diversion of the zone at `index` of the fixture's zone list.
    const auto divert = [](std::vector<FixtureZone>& z, int index, int target, double lower, double upper,
                           double ratio) {
        FixtureZone& zone = z[static_cast<std::size_t>(index)];
        zone.values["Div_TONZ"] = target;
        zone.values["QDIV_LT"] = lower;
        zone.values["QDIV_UT"] = upper;
        zone.values["QDIV_RATIO"] = ratio;
    };
    // Messages of the threshold or ratio test (`problem`, the first lines) that switched off the
    // diversion of the zone that `where` names.
    const auto switched_off = [](const char* problem, const char* where) {
        return std::string("\n\n") + problem + where +
               "  Check values in parameter file \n"
               "  Diversions have been deactivated in this NB/IZ\n";
    };
    const char* thresholds = "  Problem in diversions: Lower threshold larger than\n  upper threshold: \n";
    const char* ratio = "  Problem in diversions: Diversion ratio\n  (Qdiv/Qin) larger than 1: \n";
    const struct {
        const char* name;
        std::function<void(std::vector<FixtureZone>&)> change;
        std::string before;  // messages of the threshold and ratio tests before the stop
        const char* where;
    } cases[] = {
        {"same-subbasin-earlier", [&](auto& z) { divert(z, 2, 1, 1.0, 5.0, 0.5); }, "",
         "  NB / IZ =            1/           3\n"},
        {"into-itself", [&](auto& z) { divert(z, 1, 2, 1.0, 5.0, 0.5); }, "",
         "  NB / IZ =            1/           2\n"},
        {"lower-subbasin", [&](auto& z) { divert(z, 3, 1, 1.0, 5.0, 0.5); }, "",
         "  NB / IZ =            2/           1\n"},
        {"threshold-off-by-value", [&](auto& z) { divert(z, 2, 2, 99998.0, 99998.0, 0.5); }, "",
         "  NB / IZ =            1/           3\n"},
        // Switched off by the threshold test, then stopped by the routing test.
        {"thresholds-crossed-earlier-zone", [&](auto& z) { divert(z, 2, 1, 5.0, 3.0, 0.5); },
         switched_off(thresholds, "  NB/IZ =            1/           3\n"), "  NB / IZ =            1/           3\n"},
        // Switched off by the ratio test, then stopped.
        {"ratio-above-one-earlier-zone", [&](auto& z) { divert(z, 2, 1, 1.0, 5.0, 1.5); },
         switched_off(ratio, "  NB / IZ =            1/           3\n"), "  NB / IZ =            1/           3\n"},
        {"ratio-above-one-lower-subbasin", [&](auto& z) { divert(z, 3, 2, 1.0, 5.0, 2.0); },
         switched_off(ratio, "  NB / IZ =            2/           1\n"), "  NB / IZ =            2/           1\n"},
        // Zone 2 diverts into subbasin 2 (routed later): switched off, it passes; zone 3 then stops.
        {"after-an-earlier-zone-passed",
         [&](auto& z) {
             divert(z, 1, 5, 5.0, 3.0, 0.5);
             divert(z, 2, 1, 1.0, 5.0, 1.5);
         },
         switched_off(thresholds, "  NB/IZ =            1/           2\n") +
             switched_off(ratio, "  NB / IZ =            1/           3\n"),
         "  NB / IZ =            1/           3\n"},
    };
    for (const auto& c : cases) {
        const auto dir = fixture_copy("basin_small", std::string("divert-") + c.name);
        const ProgramRun r = run_changed_fixture(dir, c.change, "");
        EXPECT_EQ(r.status, 1) << c.name;
        const std::string stop = " determine links between zones and subbasins...\n" + c.before +
                                 "\n\n"
                                 "  ERROR in Diversions: IZQ_B of topology is\n"
                                 "  lower than IZQ_B_Div of diversions. \n"
                                 "  Diversions can not be calculated. \n" +
                                 std::string(c.where) + "  Programm terminated... \n";
        EXPECT_EQ(last_chars(r.out, stop.size()), stop) << c.name << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir / "errorfile.log")) << c.name;
        EXPECT_TRUE(fs::exists(dir / "output" / "topology.txt")) << c.name;
        fs::remove_all(dir);
    }
}
