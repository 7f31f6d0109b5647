// The lines of a stop, in the built program on the fixture basin: the lines that the stop of the
// failure has always written come first, word for word, whatever kept the file from being taken,
// and the program's own line that says what is wrong follows them. Each stop ends with status 1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "basin/fixture_basin.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

e2e_fs::path input_file(const e2e_fs::path& dir, const std::string& name) { return dir / "input" / name; }

// The input file replaced by a folder of the same name.
void make_folder(const e2e_fs::path& dir, const std::string& name) {
    e2e_fs::remove(input_file(dir, name));
    e2e_fs::create_directories(input_file(dir, name));
}

// input/MetDefaults.txt of the fixture basin without the key `left_out` (and its value line).
std::string met_defaults_without(const std::string& left_out, const std::string& etpcontrol = "0") {
    const std::string keys[][2] = {
        {"ASCIIorBIN", "0"}, {"PRECFILE", "prec.txt"}, {"TEMPFILE", "temp.txt"}, {"ETPCONTROL", etpcontrol}, {"ETPFILE", "etp.txt"}};
    std::string text;
    for (const auto& [key, value] : keys)
        if (key != left_out) text += key + "\n" + value + "\n";
    return text;
}

// The head of statevar.dmp (date line, empty line, header of the zone records).
const std::string STATE_HEAD = " statevar-date: 1983 12 31 0 0\n\n NB IZ BWIZON BW0ZON BW1ZON\n";

// A line far longer than the reader's line limit.
const std::string OVERLONG_LINE = std::string(3 << 20, 'x') + "\n";
const std::string LINE_TOO_LONG = "the line is longer than 1048576 characters";

struct StopCase {
    const char* name;
    std::function<void(const e2e_fs::path&)> change;  // the fault, made in the working folder
    std::string answers;
    std::string lines;     // the stop's lines in order, as written (console, or standard error)
    int error_number;      // in errorfile.log; 0: no log written
};

void expect_stop(const StopCase& c) {
    const auto dir = basin_small_copy("stop-lines");
    c.change(dir);
    const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.lines), std::string::npos) << c.name << "\n" << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
    const std::string log = e2e_fs::exists(dir / "errorfile.log") ? read_file(dir / "errorfile.log") : "";
    if (c.error_number == 0) {
        EXPECT_TRUE(log.empty()) << c.name << "\n" << log;
    } else {
        const std::string number = std::to_string(c.error_number);
        EXPECT_NE(log.find(" Error #: " + std::string(2 - number.size(), ' ') + number + "\n"), std::string::npos)
            << c.name << "\n" << log;
    }
    e2e_fs::remove_all(dir);
}

}  // namespace

TEST(StopLines, TheLinesOfTheStopComeFirstAndTheProgramsLineAfterThem) {
    const std::string zones_field = "zones_for_cells.txt" + std::string(100 - 19, ' ');
    const std::vector<StopCase> cases = {
        {"defaults.txt a folder", [](const auto& d) { make_folder(d, "defaults.txt"); }, SINGLE_RUN,
         " Defaults file does not exist\n Press key to terminate\n"
         " ERROR: \"input/defaults.txt\" is a folder, not a file\n",
         1},
        {"defaults.txt without a key",
         [](const auto& d) {
             const std::string text = read_file(input_file(d, "defaults.txt"));
             write_file(input_file(d, "defaults.txt"), text.substr(text.find("DATAFILE")));
         },
         SINGLE_RUN,
         " Error in defaults file\n Press key to terminate\n ERROR: \"defaults.txt\" gives no value of the key PROJECTINFO\n",
         2},
        {"defaults.txt with an absolute data file name", [](const auto& d) { set_default(d, "DATAFILE", "'/q.txt'"); },
         SINGLE_RUN, " Error in defaults file\n Press key to terminate\n ERROR: the file name of DATAFILE in \"defaults.txt\" ",
         2},
        {"data file a folder", [](const auto& d) { make_folder(d, "QOBS_test.txt"); }, SINGLE_RUN,
         "\n ERROR: could not find data file!\n ERROR: the data file \"input/QOBS_test.txt\" is a folder, not a file\n", 4},
        {"parameter file of 5050 zone rows",
         [](const auto& d) {
             std::vector<FixtureZone> zones;
             for (int i = 1; i <= 5050; ++i) zones.push_back({(i - 1) / 1000 + 1, (i - 1) % 1000 + 1, i, 0, 1.0, 900, {}});
             write_file(input_file(d, "params.txt"), parameter_file_text(zones));
         },
         SINGLE_RUN,
         " more zones than MAXZONE\n program terminated\n ERROR in parameter file \"params.txt\", zone row 5050 (line"
         " 5052): the program takes at most 5049 zone rows\n",
         0},
        {"empty MetDefaults.txt", [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), ""); }, SINGLE_RUN,
         "\n Error opening MetDefaults.txt\n ERROR: \"input/MetDefaults.txt\" is empty\n", 13},
        // A name not given is empty: the list of the files shows it so, and it opens nothing.
        {"MetDefaults.txt without PRECFILE",
         [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), met_defaults_without("PRECFILE")); }, SINGLE_RUN,
         " open and read ASCII zone values from \n \n temp.txt\n\n Error opening \n"
         " ERROR: MetDefaults.txt gives no value of the key PRECFILE\n",
         14},
        {"MetDefaults.txt without TEMPFILE",
         [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), met_defaults_without("TEMPFILE")); }, SINGLE_RUN,
         " open and read ASCII zone values from \n prec.txt\n \n\n Error opening \n"
         " ERROR: MetDefaults.txt gives no value of the key TEMPFILE\n",
         15},
        {"MetDefaults.txt without ETPFILE, ETPCONTROL 1",
         [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), met_defaults_without("ETPFILE", "1")); },
         SINGLE_RUN,
         " open and read ASCII zone values from \n prec.txt\n temp.txt\n \n\n Error opening \n"
         " ERROR: MetDefaults.txt gives no value of the key ETPFILE\n",
         16},
        // The monthly temperatures name the temperature file in its 50 characters.
        {"MetDefaults.txt without TEMPFILE, monthly temperatures computed",
         [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), met_defaults_without("TEMPFILE")); },
         SINGLE_RUN_TMMON_CALCULATED,
         " open and read ASCII zone values from \n \n\n Error opening " + std::string(50, ' ') +
             "\n ERROR: MetDefaults.txt gives no value of the key TEMPFILE\n",
         0},
        {"statevar.dmp with a line too long",
         [](const auto& d) { write_file(input_file(d, "statevar.dmp"), STATE_HEAD + OVERLONG_LINE); },
         SINGLE_RUN_FROM_STATE,
         " Error reading statevar.dmp" + std::string(38, ' ') + "\n Last NB            1\n Last IZ            1\n"
             " ERROR: line 4 of \"input/statevar.dmp\": " + LINE_TOO_LONG,
         9},
        {"zones-for-cells file a folder", [](const auto& d) { make_folder(d, "zones_for_cells.txt"); }, SINGLE_RUN,
         " " + zones_field + " file does not exist\n Press key to terminate\n ERROR: the zones-for-cells file"
             " \"input/zones_for_cells.txt\" named by WRITERASTERS in \"defaults.txt\" is a folder, not a file\n",
         20},
        // A line that cannot be read: the read error's line on standard error, then the line.
        {"zones-for-cells file with a line too long",
         [](const auto& d) {
             write_file(input_file(d, "zones_for_cells.txt"), OVERLONG_LINE + fixture_zones_for_cells());
         },
         SINGLE_RUN,
         "problems while reading monitor-states information\nERROR: zones-for-cells file input/zones_for_cells.txt,"
         " line 1: " + LINE_TOO_LONG,
         0},
        // A read that the system refuses: the memory of the program itself at address 0, which no
        // process maps, reads as an input/output error.
        {"zones-for-cells file whose read the system refuses",
         [](const auto& d) {
             e2e_fs::remove(input_file(d, "zones_for_cells.txt"));
             e2e_fs::create_symlink("/proc/self/mem", input_file(d, "zones_for_cells.txt"));
         },
         SINGLE_RUN,
         "problems while reading monitor-states information\nERROR: cannot read \"input/zones_for_cells.txt\" after line"
         " 0: Input/output error\n",
         0},
    };
    for (const StopCase& c : cases) expect_stop(c);
}
