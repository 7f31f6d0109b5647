#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "control/defaults_file.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"

using namespace talven;
using talven::testing::scratch_folder;
using talven::testing::write_file;

namespace {

// Every key once, in an unusual order, with comments, empty lines and a date over two lines.
const char* SHUFFLED_DEFAULTS =
    "! run settings of the test basin\n"
    "ENDDATE\n"
    "2010 12 31 23 0\n"
    "\n"
    "PROJECTINFO\n"
    "'Upper basin test'\n"
    "comment line that is no key\n"
    "STARTDATE\n"
    "2001 1 1\n"
    "0 0\n"
    "DATAFILE with a name on the key line\n"
    "data.txt\n"
    "PARAFILE\n"
    "param.par\n"
    "IKL\n"
    "5\n"
    "NCLASS\n"
    "3\n"
    "OUTPUTTYPE\n"
    "2\n"
    "SPINUP\n"
    "365\n"
    "SC_FLAG\n"
    "1\n"
    "RUNOFFFILE\n"
    "runoff.txt\n"
    "STATSFILE\n"
    "stats.txt\n"
    "/ a slash line is no key\n"
    "OPTFILE\n"
    "opt.txt\n"
    "WRITERASTERS\n"
    "/\n"
    "OUTCONTROL\n"
    "0\n"
    "ADDFLUXCONT\n"
    "1\n"
    "ADDFLUXFILE\n"
    "\"add flux.txt\"\n"
    "IKL\n"
    "7\n";

// SHUFFLED_DEFAULTS with `from` replaced by `to`.
std::string defaults_with(const std::string& from, const std::string& to) {
    std::string text = SHUFFLED_DEFAULTS;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Reads the defaults text in a scratch folder, expecting the defaults error (error 2, exit status
// 1) with the line `line` on the console; `name` names the case. `output_folder` is made in
// output/ first when given, as a named pipe when `as_pipe` (a guard ends a read that hangs).
void expect_defaults_error(const std::string& text, const std::string& line, const std::string& name,
                           const std::string& output_folder = "", bool as_pipe = false) {
    const auto dir = scratch_folder("defaults-refused");
    write_file(dir / "input" / "defaults.txt", text);
    if (!output_folder.empty()) std::filesystem::create_directories(dir / "output" / output_folder);
    if (as_pipe) {
        std::filesystem::remove(dir / "output" / output_folder);
        EXPECT_EQ(::mkfifo((dir / "output" / output_folder).c_str(), 0644), 0) << name;
    }
    std::filesystem::current_path(dir);
    EXPECT_EXIT(
        {
            ::alarm(120);
            std::freopen("console.txt", "w", stdout);
            read_defaults_file();
        },
        ::testing::ExitedWithCode(1), "")
        << name;
    const std::string out = talven::testing::read_file(dir / "console.txt");
    EXPECT_NE(out.find(line), std::string::npos) << name << "\n" << out;
    EXPECT_EQ(out.find('\0'), std::string::npos) << name;  // a refused name is never shown with a NUL
    EXPECT_NE(out.find(" Error in defaults file\n"), std::string::npos) << name;
    const std::string log = talven::testing::read_file(dir / "errorfile.log");
    EXPECT_NE(log.find(" Error #:  2\n"), std::string::npos) << name << log;
}

}  // namespace

TEST(DefaultsFile, KeysInAnyOrderAreReadCompletely) {
    const auto dir = scratch_folder("defaults-any-order");
    write_file(dir / "input" / "defaults.txt", SHUFFLED_DEFAULTS);
    std::filesystem::current_path(dir);
    read_defaults_file();
    EXPECT_EQ(PROJECTINFO, "Upper basin test");
    EXPECT_EQ(DATAFILE, "data.txt");
    EXPECT_EQ(PARAFILE, "param.par");
    EXPECT_EQ(IKL, 7);  // a repeated key keeps its last value
    EXPECT_EQ(NCLASS, 3);
    EXPECT_EQ(OUTPUTTYPE, 2);
    EXPECT_EQ(START_YEAR, 2001);
    EXPECT_EQ(START_MONTH, 1);
    EXPECT_EQ(START_DAY, 1);
    EXPECT_EQ(START_HOUR, 0);
    EXPECT_EQ(START_MINUTE, 0);
    EXPECT_EQ(END_YEAR, 2010);
    EXPECT_EQ(END_HOUR, 23);
    EXPECT_EQ(SPINUP, 365);
    EXPECT_EQ(SC_FLAG, 1);
    EXPECT_EQ(RUNOFFFILE, "runoff.txt");
    EXPECT_EQ(STATSFILE, "stats.txt");
    EXPECT_EQ(OPTFILE, "opt.txt");
    EXPECT_EQ(ZONES_FILE, "zones_for_cells.txt");  // a lone slash keeps the start value
    EXPECT_EQ(RASTER_FLAG, 1);
    EXPECT_EQ(ADDFLUXFILE, "add flux.txt");
}

TEST(DefaultsFile, Failures) {
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        int error;
    };
    std::string no_optfile = SHUFFLED_DEFAULTS;
    no_optfile.replace(no_optfile.find("OPTFILE\n"), 8, "OPTFILE2\n");
    std::string key_at_end = SHUFFLED_DEFAULTS;
    key_at_end.replace(key_at_end.find("SC_FLAG\n1\n"), 10, "");
    key_at_end += "SC_FLAG\n";
    std::string unsafe = SHUFFLED_DEFAULTS;
    unsafe.replace(unsafe.find("data.txt"), 8, "../secret.txt");
    const Case cases[] = {
        {"missing-file", "", 1},
        {"optfile-with-digit-is-no-key", no_optfile, 2},
        {"key-without-value-at-end", key_at_end, 2},
        {"name-outside-working-folder", unsafe, 2},
    };
    for (const Case& c : cases) {
        const auto dir = scratch_folder(std::string("defaults-") + c.name);
        std::filesystem::create_directories(dir / "input");
        if (!c.text.empty()) write_file(dir / "input" / "defaults.txt", c.text);
        std::filesystem::current_path(dir);
        EXPECT_EXIT(read_defaults_file(), ::testing::ExitedWithCode(1), "") << c.name;
        const std::string log = talven::testing::read_file(dir / "errorfile.log");
        EXPECT_NE(log.find(" Error #:  " + std::to_string(c.error) + "\n"), std::string::npos) << c.name << log;
    }
}

TEST(DefaultsFile, WordWhereIntegerExpectedIsAReadError) {
    std::string text = SHUFFLED_DEFAULTS;
    text.replace(text.find("IKL\n5\n"), 6, "IKL\nfive\n");
    const auto dir = scratch_folder("defaults-word");
    write_file(dir / "input" / "defaults.txt", text);
    std::filesystem::current_path(dir);
    EXPECT_EXIT(read_defaults_file(), ::testing::ExitedWithCode(1), "defaults.txt.*five");
    EXPECT_FALSE(std::filesystem::exists(dir / "errorfile.log"));
}

// Numbers are taken as written: their users say what a value means (a switch other than 1 is off,
// an output level outside 0 to 3 stops the run at its first step, a spin-up of 0 or less leaves no
// step out, one at or beyond the period leaves none to evaluate).
TEST(DefaultsFile, NumbersTakenAsWritten) {
    struct Case {
        std::string from, to;
        const int* setting;
        int value;
    };
    const Case cases[] = {
        {"OUTPUTTYPE\n2\n", "OUTPUTTYPE\n99\n", &OUTPUTTYPE, 99},
        {"OUTPUTTYPE\n2\n", "OUTPUTTYPE\n-1\n", &OUTPUTTYPE, -1},
        {"ADDFLUXCONT\n1\n", "ADDFLUXCONT\n2\n", &ADDFLUXCONT, 2},
        {"SC_FLAG\n1\n", "SC_FLAG\n3\n", &SC_FLAG, 3},
        {"NCLASS\n3\n", "NCLASS\n0\n", &NCLASS, 0},
        {"NCLASS\n3\n", "NCLASS\n-4\n", &NCLASS, -4},
        {"SPINUP\n365\n", "SPINUP\n-5\n", &SPINUP, -5},
        {"SPINUP\n365\n", "SPINUP\n2147483647\n", &SPINUP, 2147483647},
    };
    for (const Case& c : cases) {
        const auto dir = scratch_folder("defaults-numbers");
        write_file(dir / "input" / "defaults.txt", defaults_with(c.from, c.to));
        std::filesystem::current_path(dir);
        read_defaults_file();
        EXPECT_EQ(*c.setting, c.value) << c.to;
    }
}

// Empty lines between a key line and its value line are passed over: the value, and for a file
// name the name recorded and the quote tested, come from the first line that holds a value. A key
// line standing there is that value (a read error for a number).
TEST(DefaultsFile, EmptyLinesBeforeAValueArePassedOver) {
    struct Case {
        std::string from, to;
        const int* number;     // the setting of a number, else nullptr
        const Text50* name;    // the setting of a name, else nullptr
        std::string expected;  // the value as it is stored
    };
    const Case cases[] = {
        {"SC_FLAG\n1\n", "SC_FLAG\n\n\n0\n", &SC_FLAG, nullptr, "0"},
        {"SPINUP\n365\n", "SPINUP\n \t, \r\n10\n", &SPINUP, nullptr, "10"},
        {"PARAFILE\nparam.par\n", "PARAFILE\n   \n\nother.par\n", nullptr, &PARAFILE, "other.par"},
        {"ADDFLUXFILE\n\"add flux.txt\"\n", "ADDFLUXFILE\n\n\"my add.txt\"\n", nullptr, &ADDFLUXFILE, "my add.txt"},
        {"RUNOFFFILE\nrunoff.txt\n", "RUNOFFFILE\n\n\t\n'my runoff.txt'\n", nullptr, &RUNOFFFILE, "my runoff.txt"},
    };
    for (const Case& c : cases) {
        const auto dir = scratch_folder("defaults-empty-lines");
        write_file(dir / "input" / "defaults.txt", defaults_with(c.from, c.to));
        std::filesystem::current_path(dir);
        read_defaults_file();
        EXPECT_EQ(c.number ? std::to_string(*c.number) : c.name->str(), c.expected) << c.to;
    }
    // The quote test looks at the line the name is read from.
    expect_defaults_error(defaults_with("ADDFLUXFILE\n\"add flux.txt\"\n", "ADDFLUXFILE\n\n\n'open.txt\n"),
                          " ERROR: the file name of ADDFLUXFILE in \"defaults.txt\" opens a quote that its line does not close",
                          "open quote after empty lines");
}

// A value that is not a number is a read error naming the key whose value it is, its line and the
// line the value was read from; a key line standing there (after empty lines) means the key has
// no value, and is named as the key found in its place. No log is written.
TEST(DefaultsFile, ValueThatIsNoNumberNamesItsKey) {
    struct Case {
        std::string from, to;
        std::string message;
    };
    const std::string head = "ERROR: cannot read \"input/defaults.txt\": ";
    const Case cases[] = {
        // OUTPUTTYPE on line 19, blank lines 20 and 21, SPINUP on line 22.
        {"OUTPUTTYPE\n2\n", "OUTPUTTYPE\n\n\n",
         head + "the key OUTPUTTYPE on line 19 has no value: line 22, where its value is read, holds the key SPINUP"},
        {"SC_FLAG\n1\n", "SC_FLAG\n\nOUTCONTROL\n0\n",
         head + "the key SC_FLAG on line 23 has no value: line 25, where its value is read, holds the key OUTCONTROL"},
        // A date that the next key line cuts short.
        {"0 0\nDATAFILE", "DATAFILE",
         head + "the value of the key STARTDATE on line 8 is cut short: line 10, where it is read on, holds the key DATAFILE"},
        {"IKL\n5\n", "IKL\nfive\n", head + "the value of the key IKL on line 15: line 16: 'five' cannot be read as a number"},
    };
    for (const Case& c : cases) {
        const auto dir = scratch_folder("defaults-no-number");
        write_file(dir / "input" / "defaults.txt", defaults_with(c.from, c.to));
        std::filesystem::current_path(dir);
        EXPECT_EXIT(
            {
                std::freopen("errors.txt", "w", stderr);
                read_defaults_file();
            },
            ::testing::ExitedWithCode(1), "")
            << c.to;
        const std::string out = talven::testing::read_file(dir / "errors.txt");
        EXPECT_NE(out.find(c.message + "\n"), std::string::npos) << c.to << "\n" << out;
        EXPECT_FALSE(std::filesystem::exists(dir / "errorfile.log")) << c.to;
    }
}

// The result-file names of every run (runoff, statistics) are checked alike, whole: an absolute
// name, "..", a backslash, a folder of output/ that does not exist, an empty name, a NUL or more
// than the 50 bytes a setting holds is refused naming the key (a longer name would be cut to
// another one).
TEST(DefaultsFile, ResultFileNamesThatCannotBeUsed) {
    struct Key {
        std::string key;
        std::string line;  // the key's lines in SHUFFLED_DEFAULTS
    };
    const Key keys[] = {{"RUNOFFFILE", "RUNOFFFILE\nrunoff.txt\n"}, {"STATSFILE", "STATSFILE\nstats.txt\n"}};
    struct Form {
        std::string value;  // as written in the file
        std::string fault;  // the words of the refusal after the key
    };
    const std::string relative =
        "a result file name must be a relative name inside output/, without \"\\\" or a \"..\" folder part (read: ";
    const Form forms[] = {{"'a/b.txt'", "the folder output/a does not exist (read: a/b.txt)"},
                          {"'/r.txt'", relative + "/r.txt)"},
                          {"a\\b.txt", relative + "a\\b.txt)"},
                          {"..", relative + "..)"},
                          {"'../r.txt'", relative + "../r.txt)"},
                          {"'r.txt/'", "a result file name must end in the name of a file (read: r.txt/)"},
                          {"''", "a result file name cannot be empty"},
                          {std::string(51, 'r'), "a result file name has at most 50 bytes (read: " + std::string(51, 'r') + ", 51 bytes)"},
                          {std::string("r\0.txt", 6), "a result file name cannot hold a NUL character"}};
    for (const Key& k : keys) {
        for (const Form& f : forms) {
            expect_defaults_error(defaults_with(k.line, k.key + "\n" + f.value + "\n"),
                                  " ERROR: " + k.key + " in \"defaults.txt\": " + f.fault, k.key + " " + f.value, ".");
        }
    }
}

// One file per name: two keys naming the same file, or a key naming a file the program writes by
// itself at the output level of the file (2 here), are refused naming both, before anything is
// written.
TEST(DefaultsFile, ResultFileNamesThatNameAnotherFile) {
    struct Case {
        std::string from, to;
        std::string line;
    };
    const std::string runoff = "RUNOFFFILE\nrunoff.txt\n";
    const std::string stats = "STATSFILE\nstats.txt\n";
    const Case cases[] = {
        {stats, "STATSFILE\nrunoff.txt\n", " ERROR: RUNOFFFILE and STATSFILE in \"defaults.txt\" name the same file output/runoff.txt"},
        {runoff, "RUNOFFFILE\n'stats.txt'\n", " ERROR: RUNOFFFILE and STATSFILE in \"defaults.txt\" name the same file output/stats.txt"},
        {runoff, "RUNOFFFILE\nstatevar.dmp\n", " ERROR: RUNOFFFILE in \"defaults.txt\": output/statevar.dmp is the state file"},
        {stats, "STATSFILE\nparameters.txt\n",
         " ERROR: STATSFILE in \"defaults.txt\": output/parameters.txt is the copy of the parameter file"},
        {stats, "STATSFILE\ntopology.txt\n", " ERROR: STATSFILE in \"defaults.txt\": output/topology.txt is the topology file"},
        {runoff, "RUNOFFFILE\nTALVEN.runoffB\n",
         " ERROR: RUNOFFFILE in \"defaults.txt\": output/TALVEN.runoffB is the binary runoff file"},
        {stats, "STATSFILE\nPareto.txt\n",
         " ERROR: STATSFILE in \"defaults.txt\": output/Pareto.txt is the listing of the Pareto front"},
        {runoff, "RUNOFFFILE\nTALVEN.prec\n",
         " ERROR: RUNOFFFILE in \"defaults.txt\": output/TALVEN.prec is a result file of a model run at output level 2"},
        {stats, "STATSFILE\nvar_MET.txt\n",
         " ERROR: STATSFILE in \"defaults.txt\": output/var_MET.txt is a result file of a model run at output level 2"},
        {stats, "STATSFILE\nTMMON_calc_200101-201012.txt\n",
         " ERROR: STATSFILE in \"defaults.txt\": output/TMMON_calc_200101-201012.txt is the table of monthly mean temperatures"},
    };
    for (const Case& c : cases) expect_defaults_error(defaults_with(c.from, c.to), c.line, c.to);
}

// A quoted result-file name may hold blanks; 50 characters fit; a name that only a higher output
// level writes (monitor.txt is a file of level 3, the file has level 2) and names that merely
// resemble the program's own files are free.
TEST(DefaultsFile, ResultFileNamesThatAreTaken) {
    struct Case {
        std::string key, from, value, stored;
    };
    const std::string opt = "OPTFILE\nopt.txt\n";
    const std::string runoff = "RUNOFFFILE\nrunoff.txt\n";
    const std::string stats = "STATSFILE\nstats.txt\n";
    const Case cases[] = {
        {"OPTFILE", opt, "'my opt.txt'", "my opt.txt"},
        {"OPTFILE", opt, std::string(50, 'm'), std::string(50, 'm')},
        {"RUNOFFFILE", runoff, "'runoff 2.txt'", "runoff 2.txt"},
        {"RUNOFFFILE", runoff, std::string(50, 'r'), std::string(50, 'r')},
        {"STATSFILE", stats, "monitor.txt", "monitor.txt"},
        {"STATSFILE", stats, "TALVEN.runoff", "TALVEN.runoff"},
        {"RUNOFFFILE", runoff, "monitor_sb0001.txt", "monitor_sb0001.txt"},
        {"OPTFILE", opt, "statevar.dmp.txt", "statevar.dmp.txt"},
        // A colon is a character of a name; unquoted, a name ends at its slash; quoted, it may lie
        // in a folder below output/ that exists.
        {"STATSFILE", stats, "stats:1.txt", "stats:1.txt"},
        {"RUNOFFFILE", runoff, "runoff.txt/old", "runoff.txt"},
        {"RUNOFFFILE", runoff, "'runs/runoff.txt'", "runs/runoff.txt"},
    };
    for (const Case& c : cases) {
        const auto dir = scratch_folder("defaults-names-good");
        std::filesystem::create_directories(dir / "output" / "runs");
        write_file(dir / "input" / "defaults.txt", defaults_with(c.from, c.key + "\n" + c.value + "\n"));
        std::filesystem::current_path(dir);
        read_defaults_file();
        const Text50& stored = c.key == "OPTFILE" ? OPTFILE : c.key == "RUNOFFFILE" ? RUNOFFFILE : STATSFILE;
        EXPECT_EQ(stored.str(), c.stored) << c.key << " " << c.value;
    }
}

// The input file names of the settings are taken as written, whole: a name longer than its
// setting (50 characters, 100 for the zones-for-cells file) or holding a NUL would otherwise be cut
// to another file's name, and is refused naming the key; blanks around a quoted name are no part of
// it; a name of exactly the setting's length and a name with a folder part are taken as written.
TEST(DefaultsFile, InputFileNamesTakenWhole) {
    struct Key {
        std::string key;
        std::string lines;  // the key's lines in SHUFFLED_DEFAULTS
        std::size_t field;
        const Text50* setting;  // nullptr: ZONES_FILE
    };
    const Key keys[] = {{"DATAFILE", "DATAFILE with a name on the key line\ndata.txt\n", 50, &DATAFILE},
                        {"PARAFILE", "PARAFILE\nparam.par\n", 50, &PARAFILE},
                        {"WRITERASTERS", "WRITERASTERS\n/\n", 100, nullptr},
                        {"ADDFLUXFILE", "ADDFLUXFILE\n\"add flux.txt\"\n", 50, &ADDFLUXFILE}};
    for (const Key& k : keys) {
        const auto with = [&](const std::string& value) { return defaults_with(k.lines, k.key + "\n" + value + "\n"); };
        const std::string head = " ERROR: the file name of " + k.key + " in \"defaults.txt\" ";
        const std::string longer = std::string(k.field, 'A') + "_other.txt";
        const std::string limit = std::to_string(k.field);
        expect_defaults_error(with(longer), head + "(" + longer + ") is longer than the " + limit + " bytes of its setting",
                              k.key + " longer");
        const std::string one_more(k.field + 1, 'B');
        expect_defaults_error(with("'  " + one_more + "  '"),
                              head + "(" + one_more + ") is longer than the " + limit + " bytes of its setting",
                              k.key + " one more, quoted");
        expect_defaults_error(with(std::string("da\0ta.txt", 9)), head + "holds a NUL character", k.key + " NUL");
        expect_defaults_error(with("'../data.txt'"), head + "(../data.txt) must be a relative name inside the working folder, without a "
                                     "\"..\" folder part",
                              k.key + " outside");

        struct Taken {
            std::string value, stored;
        };
        const Taken taken[] = {{std::string(k.field, 'C'), std::string(k.field, 'C')},
                               {"'  my file.txt  '", "my file.txt"},
                               {"\"  " + std::string(k.field, 'D') + " \"", std::string(k.field, 'D')},
                               {"file.txt / the slash ends the read", "file.txt"},
                               // Unquoted, a name ends at its slash; quoted, the slash is kept.
                               {"sub/file.txt", "sub"},
                               {"Qobs_01031500.txt/extra", "Qobs_01031500.txt"},
                               {"'sub/file.txt'", "sub/file.txt"},
                               {"Q:obs.txt", "Q:obs.txt"},
                               // A line that begins with an unquoted slash gives no value: the
                               // name of the key's earlier line stands.
                               {"first.txt\n" + k.key + "\n/x.txt", "first.txt"},
                               {"first.txt\n" + k.key + "\n  /", "first.txt"}};
        for (const Taken& t : taken) {
            const auto dir = scratch_folder("defaults-input-names");
            write_file(dir / "input" / "defaults.txt", with(t.value));
            std::filesystem::current_path(dir);
            read_defaults_file();
            EXPECT_EQ(k.setting ? k.setting->str() : ZONES_FILE.str(), t.stored) << k.key << " " << t.value;
        }
    }
}

// A quoted file name whose closing quote is missing is refused naming the key, for input and
// result files alike: taken up to the line end it would name another file. Other values keep
// their reading (a title may leave its quote open).
TEST(DefaultsFile, FileNamesWhoseQuoteIsNotClosed) {
    const std::pair<std::string, std::string> keys[] = {
        {"DATAFILE", "DATAFILE with a name on the key line\ndata.txt\n"}, {"PARAFILE", "PARAFILE\nparam.par\n"},
        {"WRITERASTERS", "WRITERASTERS\n/\n"},   {"ADDFLUXFILE", "ADDFLUXFILE\n\"add flux.txt\"\n"},
        {"RUNOFFFILE", "RUNOFFFILE\nrunoff.txt\n"}, {"STATSFILE", "STATSFILE\nstats.txt\n"}};
    for (const auto& [key, lines] : keys) {
        for (const std::string value : {"\"unterminated", "  'my file.txt"}) {
            expect_defaults_error(defaults_with(lines, key + "\n" + value + "\n"),
                                  " ERROR: the file name of " + key +
                                      " in \"defaults.txt\" opens a quote that its line does not close",
                                  key + " " + value);
        }
    }
    const auto dir = scratch_folder("defaults-open-title");
    write_file(dir / "input" / "defaults.txt",
               defaults_with("'Upper basin test'\n", "'Upper basin test\n"));
    std::filesystem::current_path(dir);
    read_defaults_file();
    EXPECT_EQ(PROJECTINFO.str(), "Upper basin test");
}

// Blanks around a quoted result-file name are no part of it, for the checks as for the file; a
// name of a folder or a named pipe in output/ is refused at once, before the run writes anything.
TEST(DefaultsFile, ResultFileNamesWithoutBlanksAndNoFolders) {
    const std::string runoff = "RUNOFFFILE\nrunoff.txt\n";
    const std::string stats = "STATSFILE\nstats.txt\n";
    const auto dir = scratch_folder("defaults-result-blanks");
    write_file(dir / "input" / "defaults.txt", defaults_with(runoff, "RUNOFFFILE\n\"  my runoff.txt  \"\n"));
    std::filesystem::current_path(dir);
    read_defaults_file();
    EXPECT_EQ(RUNOFFFILE.str(), "my runoff.txt");

    expect_defaults_error(defaults_with(stats, "STATSFILE\n'  runoff.txt'\n"),
                          " ERROR: RUNOFFFILE and STATSFILE in \"defaults.txt\" name the same file output/runoff.txt",
                          "quoted blanks before a name alike");
    const std::pair<std::string, std::string> folders[] = {{"RUNOFFFILE", "runoff.txt"}, {"STATSFILE", "stats.txt"}};
    for (const auto& [key, name] : folders) {
        expect_defaults_error(SHUFFLED_DEFAULTS,
                              " ERROR: " + key + " in \"defaults.txt\": output/" + name + " is a folder",
                              key + " folder", name);
        expect_defaults_error(SHUFFLED_DEFAULTS,
                              " ERROR: " + key + " in \"defaults.txt\": output/" + name +
                                  " is a named pipe, not a regular file",
                              key + " named pipe", name, true);
    }
}

// Names of files the run does not use are taken as written, whatever they hold: the monitor file
// (OPTFILE), which only a calibration writes and checks itself, and the additional-inflow file
// where ADDFLUXCONT is not 1. The monitor file's name is kept whole for the calibration, with a
// quote left open on its line. An empty name of the parameter or data file is left to their test
// in the set-up.
TEST(DefaultsFile, NamesOfFilesTheRunDoesNotUseAreTaken) {
    const std::string opt = "OPTFILE\nopt.txt\n";
    const std::string addflux = "ADDFLUXFILE\n\"add flux.txt\"\n";
    const std::string long_name(60, 'm');
    const auto dir = scratch_folder("defaults-unused-names");
    std::filesystem::create_directories(dir / "output" / "opt.txt");
    std::filesystem::current_path(dir);
    struct Case {
        std::string from, to;
        std::string monitor_name;  // as written, for the calibration (OPTFILE cases)
        bool quote_left_open = false;
    };
    const Case cases[] = {
        {opt, "OPTFILE\n" + long_name + "\n", long_name},
        {opt, "OPTFILE\na/b.txt\n", "a"},
        {opt, "OPTFILE\n'a/b.txt'\n", "a/b.txt"},
        {opt, "OPTFILE\n''\n", ""},
        {opt, "OPTFILE\n'  open.txt\n", "open.txt", true},
        {opt, "OPTFILE\nstats.txt\n", "stats.txt"},
        {opt, "OPTFILE\ntopology.txt\n", "topology.txt"},
        {opt, "OPTFILE\nopt.txt\n", "opt.txt"},  // a folder in output/
        {"ADDFLUXCONT\n1\n", "ADDFLUXCONT\n0\n" + addflux + "ADDFLUXFILE\n../up.txt\n", "opt.txt"},
        {"ADDFLUXCONT\n1\n", "ADDFLUXCONT\n2\n" + addflux + "ADDFLUXFILE\n" + long_name + "\n", "opt.txt"},
        {"ADDFLUXCONT\n1\n", "ADDFLUXCONT\n0\n" + addflux + "ADDFLUXFILE\n\"open.txt\n", "opt.txt"},
        {"data.txt\n", "''\n", "opt.txt"},
        {"PARAFILE\nparam.par\n", "PARAFILE\n\"\"\n", "opt.txt"},
    };
    for (const Case& c : cases) {
        write_file(dir / "input" / "defaults.txt", defaults_with(c.from, c.to));
        read_defaults_file();
        EXPECT_EQ(monitor_file_name_as_written().name, c.monitor_name) << c.to;
        EXPECT_EQ(monitor_file_name_as_written().quote_left_open, c.quote_left_open) << c.to;
    }
    EXPECT_TRUE(PARAFILE.blank());
    // Where ADDFLUXCONT is 1 the additional-inflow file's name is held to the rules.
    expect_defaults_error(defaults_with(addflux, "ADDFLUXFILE\n\"open.txt\n"),
                          " ERROR: the file name of ADDFLUXFILE in \"defaults.txt\" opens a quote that its line does not close",
                          "ADDFLUXFILE open quote where used");
}

// A regular defaults.txt is read to its end, however many lines it holds.
TEST(DefaultsFile, LongFileIsReadToItsEnd) {
    std::string comments;
    for (int i = 0; i < 10001; ++i) comments += "! comment\n";
    const auto dir = scratch_folder("defaults-long");
    write_file(dir / "input" / "defaults.txt", SHUFFLED_DEFAULTS + comments + "SPINUP\n12\n");
    std::filesystem::current_path(dir);
    read_defaults_file();
    EXPECT_EQ(SPINUP, 365);  // a key beyond the lines looked at is not read
    EXPECT_EQ(IKL, 7);
}
