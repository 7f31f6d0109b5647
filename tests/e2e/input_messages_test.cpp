// Inputs that are empty, folders, missing, marked as UTF-8 or far too long, met by the built
// program in the fixture basin: each stop writes the lines it has always written first and then
// names the file and what is wrong with it, keeps the error number of the file, and a byte-order
// mark changes no result.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "basin/fixture_basin.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

const std::string BOM = "\xEF\xBB\xBF";

e2e_fs::path input_file(const e2e_fs::path& dir, const std::string& name) { return dir / "input" / name; }

// The input file replaced by a folder of the same name.
void make_folder(const e2e_fs::path& dir, const std::string& name) {
    e2e_fs::remove(input_file(dir, name));
    e2e_fs::create_directories(input_file(dir, name));
}

void prepend(const e2e_fs::path& file, const std::string& text) { write_file(file, text + read_file(file)); }

struct Refusal {
    const char* name;
    std::function<void(const e2e_fs::path&)> change;
    std::string message;  // in the console output or on standard error
    int error_number;     // of errorfile.log; 0: none is written
    std::string answers = SINGLE_RUN;
    std::string log_message = "";  // the message line of errorfile.log, where the case names it
};

void expect_refused(const Refusal& c) {
    const auto dir = basin_small_copy("input-messages");
    c.change(dir);
    const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.status, 1) << c.name << "\n" << all;
    EXPECT_NE(all.find(c.message), std::string::npos) << c.name << "\n" << all;
    EXPECT_EQ(all.find("#### End of program ####"), std::string::npos) << c.name;
    const std::string log = read_file(dir / "errorfile.log");
    if (c.error_number == 0) {
        EXPECT_TRUE(log.empty()) << c.name << "\n" << log;
    } else {
        const std::string number = std::to_string(c.error_number);
        EXPECT_NE(log.find(" Error #: " + std::string(2 - number.size(), ' ') + number + "\n"), std::string::npos)
            << c.name << "\n" << log;
        if (!c.log_message.empty()) {
            EXPECT_NE(log.find("\n" + c.log_message + "\n"), std::string::npos) << c.name << "\n" << log;
        }
    }
    e2e_fs::remove_all(dir);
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

}  // namespace

// The lines of a stop come first, word for word, whatever kept the file from being taken, and the
// program's own line that says what is wrong follows them (on the console, or on standard error).
TEST(InputMessages, TheLinesOfTheStopComeFirstAndTheProgramsLineAfterThem) {
    const std::string zones_field = "zones_for_cells.txt" + std::string(100 - 19, ' ');
    const std::vector<Refusal> cases = {
        {"defaults.txt a folder", [](const auto& d) { make_folder(d, "defaults.txt"); },
         " Defaults file does not exist\n Press key to terminate\n"
         " ERROR: \"input/defaults.txt\" is a folder, not a file\n",
         1},
        {"defaults.txt without a key",
         [](const auto& d) {
             const std::string text = read_file(input_file(d, "defaults.txt"));
             write_file(input_file(d, "defaults.txt"), text.substr(text.find("DATAFILE")));
         },
         " Error in defaults file\n Press key to terminate\n ERROR: \"defaults.txt\" gives no value of the key PROJECTINFO\n",
         2},
        {"defaults.txt with an absolute data file name", [](const auto& d) { set_default(d, "DATAFILE", "'/q.txt'"); },
         " Error in defaults file\n Press key to terminate\n ERROR: the file name of DATAFILE in \"defaults.txt\" ", 2},
        {"data file a folder", [](const auto& d) { make_folder(d, "QOBS_test.txt"); },
         "\n ERROR: could not find data file!\n ERROR: the data file \"input/QOBS_test.txt\" is a folder, not a file\n", 4},
        {"parameter file of 5050 zone rows",
         [](const auto& d) {
             std::vector<FixtureZone> zones;
             for (int i = 1; i <= 5050; ++i) zones.push_back({(i - 1) / 1000 + 1, (i - 1) % 1000 + 1, i, 0, 1.0, 900, {}});
             write_file(input_file(d, "params.txt"), parameter_file_text(zones));
         },
         " more zones than MAXZONE\n program terminated\n ERROR in parameter file \"params.txt\", zone row 5050 (line"
         " 5052): the program takes at most 5049 zone rows\n",
         0},
        {"empty MetDefaults.txt", [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), ""); },
         "\n Error opening MetDefaults.txt\n ERROR: \"input/MetDefaults.txt\" is empty\n", 13},
        // A name not given is empty: the list of the files shows it so, and it opens nothing.
        {"MetDefaults.txt without PRECFILE",
         [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), met_defaults_without("PRECFILE")); },
         " open and read ASCII zone values from \n \n temp.txt\n\n Error opening \n"
         " ERROR: MetDefaults.txt gives no value of the key PRECFILE\n",
         14},
        {"MetDefaults.txt without TEMPFILE",
         [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), met_defaults_without("TEMPFILE")); },
         " open and read ASCII zone values from \n prec.txt\n \n\n Error opening \n"
         " ERROR: MetDefaults.txt gives no value of the key TEMPFILE\n",
         15},
        {"MetDefaults.txt without ETPFILE, ETPCONTROL 1",
         [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), met_defaults_without("ETPFILE", "1")); },
         " open and read ASCII zone values from \n prec.txt\n temp.txt\n \n\n Error opening \n"
         " ERROR: MetDefaults.txt gives no value of the key ETPFILE\n",
         16},
        // The monthly temperatures name the temperature file in its 50 characters.
        {"MetDefaults.txt without TEMPFILE, monthly temperatures computed",
         [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), met_defaults_without("TEMPFILE")); },
         " open and read ASCII zone values from \n \n\n Error opening " + std::string(50, ' ') +
             "\n ERROR: MetDefaults.txt gives no value of the key TEMPFILE\n",
         0, SINGLE_RUN_TMMON_CALCULATED},
        {"statevar.dmp with a line too long",
         [](const auto& d) { write_file(input_file(d, "statevar.dmp"), STATE_HEAD + OVERLONG_LINE); },
         " Error reading statevar.dmp" + std::string(38, ' ') + "\n Last NB            1\n Last IZ            1\n"
             " ERROR: line 4 of \"input/statevar.dmp\": " + LINE_TOO_LONG,
         9, SINGLE_RUN_FROM_STATE},
        {"zones-for-cells file a folder", [](const auto& d) { make_folder(d, "zones_for_cells.txt"); },
         " " + zones_field + " file does not exist\n Press key to terminate\n ERROR: the zones-for-cells file"
             " \"input/zones_for_cells.txt\" named by WRITERASTERS in \"defaults.txt\" is a folder, not a file\n",
         20},
        // A line that cannot be read: the read error's line on standard error, then the line.
        {"zones-for-cells file with a line too long",
         [](const auto& d) {
             write_file(input_file(d, "zones_for_cells.txt"), OVERLONG_LINE + fixture_zones_for_cells());
         },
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
         "problems while reading monitor-states information\nERROR: cannot read \"input/zones_for_cells.txt\" after line"
         " 0: Input/output error\n",
         0},
    };
    for (const Refusal& c : cases) expect_refused(c);
}

TEST(InputMessages, EmptyMissingAndMisplacedInputsAreNamed) {
    const std::vector<Refusal> cases = {
        {"empty defaults file", [](const auto& d) { write_file(input_file(d, "defaults.txt"), ""); },
         " Error in defaults file\n Press key to terminate\n ERROR: \"input/defaults.txt\" is empty\n", 2},
        {"defaults file without a key", [](const auto& d) { write_file(input_file(d, "defaults.txt"), "\n notes\n"); },
         " ERROR: \"defaults.txt\" gives no value of the key PROJECTINFO\n", 2},
        {"defaults file ending at a key", [](const auto& d) {
             const std::string text = read_file(input_file(d, "defaults.txt"));
             write_file(input_file(d, "defaults.txt"), text.substr(0, text.find("ADDFLUXFILE") + 12));
         },
         " ERROR: \"defaults.txt\" ends before the value of the key ADDFLUXFILE on line 33\n", 2},
        // The console names the cause; the log holds the one message of the number.
        {"defaults file a folder", [](const auto& d) { make_folder(d, "defaults.txt"); },
         " Defaults file does not exist\n Press key to terminate\n ERROR: \"input/defaults.txt\" is a folder, not a file\n",
         1, SINGLE_RUN,
         " \"defaults.txt\" does not exist - check input folder"},
        {"defaults file missing", [](const auto& d) { e2e_fs::remove(input_file(d, "defaults.txt")); },
         " Defaults file does not exist\n Press key to terminate\n", 1, SINGLE_RUN,
         " \"defaults.txt\" does not exist - check input folder"},
        {"parameter file a folder", [](const auto& d) { make_folder(d, "params.txt"); },
         " ERROR: the parameter file \"input/params.txt\" is a folder, not a file\n", 3, SINGLE_RUN,
         " Parameterfile does not exist - check input folder"},
        // An empty name of the data file is the set-up's error 4, after the topology.
        {"data file name empty", [](const auto& d) { set_default(d, "DATAFILE", "''"); },
         " ERROR: could not find data file!\n ERROR: the data file has an empty name\n", 4, SINGLE_RUN,
         " Discharge Datafile \"\" does not exist - check input folder"},
        {"data file a folder", [](const auto& d) { make_folder(d, "QOBS_test.txt"); },
         " ERROR: the data file \"input/QOBS_test.txt\" is a folder, not a file\n", 4, SINGLE_RUN,
         " Discharge Datafile \"QOBS_test.txt\" does not exist - check input folder"},
        {"empty MetDefaults.txt", [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), ""); },
         "\n ERROR: \"input/MetDefaults.txt\" is empty\n", 13},
        {"MetDefaults.txt without a key", [](const auto& d) { write_file(input_file(d, "MetDefaults.txt"), "\nnotes\n"); },
         " ERROR: \"input/MetDefaults.txt\" holds none of the keys", 13},
        {"MetDefaults.txt a folder", [](const auto& d) { make_folder(d, "MetDefaults.txt"); },
         " Error opening MetDefaults.txt\n ERROR: \"input/MetDefaults.txt\" is a folder, not a file\n", 13},
        {"MetDefaults.txt missing", [](const auto& d) { e2e_fs::remove(input_file(d, "MetDefaults.txt")); },
         " Error opening MetDefaults.txt\n ERROR: \"input/MetDefaults.txt\" does not exist\n", 13},
        {"precipitation file a folder", [](const auto& d) { make_folder(d, "prec.txt"); },
         " ERROR: \"input/prec.txt\" (PRECFILE in MetDefaults.txt) is a folder, not a file\n", 14},
        {"zones-for-cells file missing", [](const auto& d) { e2e_fs::remove(input_file(d, "zones_for_cells.txt")); },
         " Press key to terminate\n ERROR: the zones-for-cells file \"input/zones_for_cells.txt\" named by WRITERASTERS"
         " in \"defaults.txt\" does not exist\n",
         20},
        {"zones-for-cells file a folder", [](const auto& d) { make_folder(d, "zones_for_cells.txt"); },
         " ERROR: the zones-for-cells file \"input/zones_for_cells.txt\" named by WRITERASTERS in \"defaults.txt\" "
         "is a folder, not a file\n",
         20},
    };
    for (const Refusal& c : cases) expect_refused(c);
}

// Every input that holds nothing but a byte-order mark, blanks, tabs and line ends is said to be
// empty, as one of zero bytes is, under the error number of its file (the data file's is that of
// its column order; none for the parameter file, which exists and whose lines cannot be read, and
// none for the inflow files, whose stops have none), next to the lines its failure has always
// written.
TEST(InputMessages, EmptyInputsAreNamedAsEmpty) {
    struct EmptyInput {
        const char* file;
        std::string message;
        int error_number;
        std::string answers = SINGLE_RUN;
    };
    // Subbasin 2 alone, with the QSim discharge of subbasin 1.
    const std::string with_qsim = "2\n1\n2\ny\n1\ny\n1\n1\n1\n0\n\n";
    const std::vector<EmptyInput> inputs = {
        {"defaults.txt", " Error in defaults file\n Press key to terminate\n ERROR: \"input/defaults.txt\" is empty\n", 2},
        {"MetDefaults.txt", "\n ERROR: \"input/MetDefaults.txt\" is empty\n", 13},
        {"params.txt", "\n ERROR in parameter file \"params.txt\":\n the file is empty\n program terminated\n", 0},
        {"QOBS_test.txt",
         " ERROR: cannot read order of data in input file (Qobs)!\n ERROR: the data file \"input/QOBS_test.txt\" is empty\n",
         5},
        {"radmat.par", " ERROR opening/reading input/radmat.par\n ERROR: \"input/radmat.par\" is empty\n", 12},
        {"statevar.dmp", " Last NB            0\n Last IZ            0\n ERROR: \"input/statevar.dmp\" is empty\n", 9,
         SINGLE_RUN_FROM_STATE},
        {"prec.txt", " start date not found in prec.txt\n ERROR: \"input/prec.txt\" (PRECFILE in MetDefaults.txt) is empty\n",
         17},
        {"zones_for_cells.txt", " ERROR: zones-for-cells file input/zones_for_cells.txt: the file is empty\n", 20},
        {"addflux.txt", "ERROR: \"input/addflux.txt\" is empty\n", 0},
        {"QSim_test.txt", "ERROR: \"input/QSim_test.txt\" is empty\n", 0, with_qsim},
    };
    const std::string forms[] = {"", BOM, "\n", BOM + "\n  \t\n\r\n\t \n   "};
    for (const EmptyInput& in : inputs) {
        for (const std::string& text : forms) {
            const std::string name = std::string(in.file) + " of " + std::to_string(text.size()) + " bytes";
            const std::string file = in.file;
            expect_refused({name.c_str(), [&](const e2e_fs::path& d) { write_file(input_file(d, file), text); },
                            in.message, in.error_number, in.answers});
        }
    }
}

// A line far longer than any line of its file is refused naming the line, whether it is a value
// of the settings (under the error number of the file) or a console answer.
TEST(InputMessages, OverLongLinesAreRefusedNamingTheLine) {
    const std::vector<Refusal> cases = {
        {"defaults value", [](const auto& d) { set_default(d, "PROJECTINFO", std::string(3 << 20, 'x')); },
         "ERROR: line 2 of \"input/defaults.txt\": the line is longer than 1048576 characters", 2},
        {"console answer", [](const auto&) {},
         "ERROR: line 3 of \"console input\": the line is longer than 1048576 characters", 0,
         "1\ny\n" + std::string(3 << 20, '1') + "\n"},
        {"MetDefaults value", [](const auto& d) { prepend(input_file(d, "MetDefaults.txt"), std::string(2 << 20, ' ') + "\n"); },
         "ERROR: line 1 of \"input/MetDefaults.txt\": the line is longer than 1048576 characters", 13},
    };
    for (const Refusal& c : cases) expect_refused(c);
}

// A parameter file with a tail of NUL bytes (a file cut short by a crash on some file systems,
// here 2 GB of them in a sparse file) is refused after its first mebibyte, under an address-space
// limit that reading the tail into memory would break many times over.
TEST(InputMessages, ParameterFileWithAHugeTailOfNulBytes) {
    const auto dir = basin_small_copy("input-nul-tail");
    const auto params = input_file(dir, "params.txt");
    const std::string text = read_file(params);
    long lines = 0;
    for (const char ch : text) lines += ch == '\n' ? 1 : 0;
    ASSERT_EQ(text.back(), '\n');
    e2e_fs::resize_file(params, text.size() + (std::uintmax_t{2} << 30));
    // A program built with AddressSanitizer reserves its shadow memory beyond any such limit.
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;
#else
    const std::string limit = "ulimit -v 1048576 && ";
#endif
    const ProgramRun r = run_program(dir, SINGLE_RUN, limit + ONE_THREAD);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err)
                  .find(" ERROR in parameter file \"params.txt\":\n ERROR: line " + std::to_string(lines + 1) +
                        " of \"input/params.txt\": the line is longer than 1048576 characters"),
              std::string::npos)
        << r.out << r.err;
}

// A UTF-8 byte-order mark at the start of the settings, the parameter file, the forcing files and
// the console answers changes nothing: the results are those of the files without it.
TEST(InputMessages, ByteOrderMarksChangeNoResult) {
    const auto plain = basin_small_copy("input-no-bom");
    const auto marked = basin_small_copy("input-bom");
    for (const char* name : {"defaults.txt", "params.txt", "MetDefaults.txt", "QOBS_test.txt", "prec.txt",
                             "temp.txt", "zones_for_cells.txt", "addflux.txt"})
        prepend(input_file(marked, name), BOM);
    const ProgramRun a = run_program(plain, SINGLE_RUN, ONE_THREAD);
    const ProgramRun b = run_program(marked, BOM + SINGLE_RUN, ONE_THREAD);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    expect_same_results(plain, marked);
}
