#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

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
    "0\n"
    "ADDFLUXFILE\n"
    "\"add flux.txt\"\n"
    "IKL\n"
    "7\n";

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

// Settings that select a behaviour take only their meaningful values, and an empty value line is
// never filled from the next key: each refusal is error 2 with a console line naming the key.
TEST(DefaultsFile, SettingsOutsideTheirValuesAndEmptyValueLines) {
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        std::string line;
    };
    // The monitor-file name of a calibration is a plain file name in output/: a name with a folder
    // part or a character that cannot stand in a plain file name is refused naming the key (the
    // reader would otherwise end an unquoted "a/b.txt" at the slash and name the file "a"), and a
    // NUL is refused as such.
    const std::string opt = "OPTFILE\nopt.txt\n";
    const std::string plain = " ERROR: the file name of OPTFILE in \"defaults.txt\" (";
    const Case cases[] = {
        {"output type 99", "OUTPUTTYPE\n2\n", "OUTPUTTYPE\n99\n",
         " ERROR: the value of OUTPUTTYPE in \"defaults.txt\" must be 0, 1, 2 or 3 (read: 99)"},
        {"output type -1", "OUTPUTTYPE\n2\n", "OUTPUTTYPE\n-1\n", "OUTPUTTYPE in \"defaults.txt\" must be 0, 1, 2 or 3"},
        {"additional inflows 2", "ADDFLUXCONT\n0\n", "ADDFLUXCONT\n2\n",
         " ERROR: the value of ADDFLUXCONT in \"defaults.txt\" must be 0 or 1 (read: 2)"},
        {"catchment flag 3", "SC_FLAG\n1\n", "SC_FLAG\n3\n", "SC_FLAG in \"defaults.txt\" must be 0 or 1 (read: 3)"},
        {"no land class", "NCLASS\n3\n", "NCLASS\n0\n", "NCLASS in \"defaults.txt\" must be 1 or more (read: 0)"},
        {"negative spin-up", "SPINUP\n365\n", "SPINUP\n-5\n", "SPINUP in \"defaults.txt\" must be 0 or more"},
        {"spin-up at the largest integer", "SPINUP\n365\n", "SPINUP\n2147483647\n",
         "SPINUP in \"defaults.txt\" must be 0 or more and below the number of time steps (read: 2147483647)"},
        {"empty value line", "SC_FLAG\n1\n", "SC_FLAG\n\nOUTCONTROL\n0\n",
         " ERROR: the value line of SC_FLAG in \"defaults.txt\" is empty"},
        {"blank value line", "PARAFILE\nparam.par\n", "PARAFILE\n   \nparam.par\n",
         " ERROR: the value line of PARAFILE in \"defaults.txt\" is empty"},
        {"monitor file with a slash", opt, "OPTFILE\na/b.txt\n",
         plain + "a/b.txt) must be a plain file name of at most 50 characters in output/"},
        {"monitor file with a quoted slash", opt, "OPTFILE\n'a/b.txt'\n", plain + "a/b.txt) must be a plain file name"},
        {"monitor file with a leading slash", opt, "OPTFILE\n/opt.txt\n", plain + "/opt.txt) must be a plain file name"},
        {"monitor file with a backslash", opt, "OPTFILE\na\\b.txt\n", plain + "a\\b.txt) must be a plain file name"},
        {"monitor file with a colon", opt, "OPTFILE\nc:opt.txt\n", plain + "c:opt.txt) must be a plain file name"},
        {"monitor file ..", opt, "OPTFILE\n..\n", plain + "..) must be a plain file name"},
        {"monitor file of 51 characters", opt, "OPTFILE\n" + std::string(51, 'm') + "\n",
         plain + std::string(51, 'm') + ") must be a plain file name"},
        {"monitor file with a NUL", opt, std::string("OPTFILE\nop\0t.txt\n", 17),
         " ERROR: the file name of OPTFILE in \"defaults.txt\" holds a NUL character"},
    };
    for (const Case& c : cases) {
        std::string text = SHUFFLED_DEFAULTS;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, c.from.size(), c.to);
        const auto dir = scratch_folder("defaults-values");
        write_file(dir / "input" / "defaults.txt", text);
        std::filesystem::current_path(dir);
        EXPECT_EXIT(
            {
                std::freopen("console.txt", "w", stdout);
                read_defaults_file();
            },
            ::testing::ExitedWithCode(1), "")
            << c.name;
        const std::string out = talven::testing::read_file(dir / "console.txt");
        EXPECT_NE(out.find(c.line), std::string::npos) << c.name << "\n" << out;
        EXPECT_NE(out.find(" Error in defaults file\n"), std::string::npos) << c.name;
        const std::string log = talven::testing::read_file(dir / "errorfile.log");
        EXPECT_NE(log.find(" Error #:  2\n"), std::string::npos) << c.name << log;
    }
}

// A quoted monitor-file name may hold blanks; 50 characters fit.
TEST(DefaultsFile, MonitorFileNamesThatArePlainFileNames) {
    for (const std::string& value : {std::string("'my opt.txt'"), std::string(50, 'm')}) {
        std::string text = SHUFFLED_DEFAULTS;
        text.replace(text.find("OPTFILE\nopt.txt\n"), 16, "OPTFILE\n" + value + "\n");
        const auto dir = scratch_folder("defaults-optfile-good");
        write_file(dir / "input" / "defaults.txt", text);
        std::filesystem::current_path(dir);
        read_defaults_file();
        EXPECT_EQ(OPTFILE, value.front() == '\'' ? value.substr(1, value.size() - 2) : value);
    }
}
