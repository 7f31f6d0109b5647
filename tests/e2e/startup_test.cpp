/*
 * Startup tests that run the program in a fresh folder, with the given text as its keyboard
 * answers, and check its exit status, its console output and the lines of errorfile.log. Each case
 * breaks one step of the start: the input folder, the defaults file, a key in it, or the names of
 * the result files. Full expected outputs start from the banner. The log lines are read by number:
 * the first begins with the project title and a comma, the third holds the error number and the
 * fourth the message.
 */
#include <gtest/gtest.h>

#include "e2e/run_program.hpp"

using namespace talven::testing;

namespace {

// The text the program prints first at every start shown here; a change to the program's banner
// breaks each exact comparison of the output.
const char* BANNER =
    "\n\n\n\n\n"
    " #############################################\n"
    " ##                                         ##\n"
    " ##                                         ##\n"
    " ##        T A L V E N  -  Tamberlin        ##\n"
    " ##                                         ##\n"
    " ##               GeVo - ZUNO               ##\n"
    " ##                02.2023                  ##\n"
    " ##                                         ##\n"
    " ##                                         ##\n"
    " #############################################\n";

// Line n of the log, counted from 1, without its newline: it skips n - 1 newlines. For ", \n\n
// Error #: 77\n", n = 3 skips two and gives " Error #: 77".
std::string log_line(const std::string& log, int n) {
    std::size_t p = 0;
    for (int k = 1; k < n; ++k) p = log.find('\n', p) + 1;
    return log.substr(p, log.find('\n', p) - p);
}

}  // namespace

TEST(Startup, EmptyFolderReportsMissingInputFolder) {
    const auto dir = scratch_folder("start-empty");
    const ProgramRun r = run_program(dir, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(BANNER) + "\n ERROR: input folder does not exist!\n");
    const std::string log = read_file(dir / "errorfile.log");
    EXPECT_EQ(log.substr(0, 2), ", ");  // no title has been read yet
    EXPECT_EQ(log_line(log, 2), "");
    EXPECT_EQ(log_line(log, 3), " Error #: 77");
    EXPECT_EQ(log_line(log, 4), " input folder does not exist!");
    EXPECT_EQ(log_line(log, 5), " program terminated - restart necessary");
}

TEST(Startup, MissingDefaultsFileAndMissingKey) {
    {
        // The input and output folders exist but hold no defaults.txt, so the stop is error 1 and
        // not the missing-folder error 77.
        const auto dir = scratch_folder("start-no-defaults");
        std::filesystem::create_directories(dir / "input");
        std::filesystem::create_directories(dir / "output");
        const ProgramRun r = run_program(dir, "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string(BANNER) + " Defaults file does not exist\n Press key to terminate\n");
        EXPECT_EQ(log_line(read_file(dir / "errorfile.log"), 3), " Error #:  1");
        EXPECT_EQ(log_line(read_file(dir / "errorfile.log"), 4),
                  " \"defaults.txt\" does not exist - check input folder");
    }
    {
        const auto dir = scratch_folder("start-key-missing");
        // PROJECTINFO is read, so the title reaches the log without its quotes, but PARAFILE is
        // absent, which gives error 2.
        write_file(dir / "input" / "defaults.txt", "PROJECTINFO\n'Test basin'\nDATAFILE\ndata.txt\n");
        std::filesystem::create_directories(dir / "output");
        const ProgramRun r = run_program(dir, "");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string(BANNER) +
                             " Error in defaults file\n Press key to terminate\n"
                             " ERROR: \"defaults.txt\" gives no value of the key PARAFILE\n");
        const std::string log = read_file(dir / "errorfile.log");
        EXPECT_EQ(log.substr(0, 12), "Test basin, ");
        EXPECT_EQ(log_line(log, 3), " Error #:  2");
    }
}

TEST(Startup, DefaultsKeysInAnyOrderReachTheDialogue) {
    // The fixture's settings rewritten in another order, with comment lines between the keys and
    // the start date spread over two lines.
    const auto dir = fixture_copy("basin_small", "start-shuffled");
    write_file(dir / "input" / "defaults.txt",
               "settings of the fixture basin, keys in another order\n"
               "STARTDATE\n2000 10 1\n0 0\n"
               "ADDFLUXFILE\naddflux.txt\nADDFLUXCONT\n1\n"
               "a comment line\n\n"
               "PARAFILE\nparams.txt\nDATAFILE\nQOBS_test.txt\nIKL\n5\nNCLASS\n1\nOUTPUTTYPE\n0\n"
               "ENDDATE\n2001 10 2 23 0\nSPINUP\n0\nSC_FLAG\n0\nRUNOFFFILE\nrunoff.txt\nSTATSFILE\nstats.txt\n"
               "OPTFILE\nopt.txt\nWRITERASTERS\nzones_for_cells.txt\nOUTCONTROL\n0\n"
               "PROJECTINFO\n'basin2 fixture'\n");
    // No answers are given, so the run ends with status 1 at the first menu it reaches;
    // topology.txt shows that the set-up got that far.
    const ProgramRun r = run_program(dir, "");
    // The set-up got past the settings and the parameter file and waits at the subbasin menu when
    // the answers end.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "output" / "topology.txt"));
    EXPECT_NE(r.out.find(" type number to choose an option: "), std::string::npos) << r.out;
    // No log at all: the shuffled keys raised no error.
    EXPECT_FALSE(std::filesystem::exists(dir / "errorfile.log"));
    // Answering 1 at the menu prints the start date, which is assembled from "2000 10 1" and "0 0"
    // on separate lines.
    const ProgramRun r2 = run_program(dir, "1\n");
    EXPECT_NE(r2.out.find("  start date:        2000          10           1           0           0\n"),
              std::string::npos)
        << r2.out;
}

// Result-file names of the settings that would make one file of two, or replace a file the run
// writes anyway, stop the program with the defaults error before any result file is written
// (a runoff file named like the statistics file used to end up holding only the statistics).
TEST(Startup, ResultFileNamesNamingOneFileStopBeforeAnyResult) {
    struct Case {
        std::string from, to, line;
    };
    // The last case names the runoff file through "./": a different text for the same file is
    // still caught, and the message keeps the path as written.
    const Case cases[] = {
        {"STATSFILE\nstats.txt\n", "STATSFILE\nrunoff.txt\n",
         " ERROR: RUNOFFFILE and STATSFILE in \"defaults.txt\" name the same file output/runoff.txt\n"},
        {"RUNOFFFILE\nrunoff.txt\n", "RUNOFFFILE\ntopology.txt\n",
         " ERROR: RUNOFFFILE in \"defaults.txt\": output/topology.txt is the topology file\n"},
        {"RUNOFFFILE\nrunoff.txt\n", "RUNOFFFILE\n'a/b.txt'\n",
         " ERROR: RUNOFFFILE in \"defaults.txt\": the folder output/a does not exist (read: a/b.txt)\n"},
        {"STATSFILE\nstats.txt\n", "STATSFILE\n'./runoff.txt'\n",
         " ERROR: RUNOFFFILE and STATSFILE in \"defaults.txt\" name the same file output/./runoff.txt\n"},
    };
    for (const Case& c : cases) {
        const auto dir = fixture_copy("basin_small", "start-result-names");
        // Removing the placeholder leaves output/ empty, so the is_empty check below proves that
        // no result file was written.
        std::filesystem::remove(dir / "output" / ".gitkeep");
        std::string text = read_file(dir / "input" / "defaults.txt");
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        // Only the first occurrence of the key and its value is replaced; text.find has located
        // it.
        write_file(dir / "input" / "defaults.txt", text.replace(at, c.from.size(), c.to));
        const ProgramRun r = run_program(dir, "\n");
        EXPECT_EQ(r.status, 1) << c.to;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" Error in defaults file\n Press key to terminate\n"), std::string::npos) << r.out;
        EXPECT_EQ(log_line(read_file(dir / "errorfile.log"), 3), " Error #:  2");
        EXPECT_TRUE(std::filesystem::is_empty(dir / "output")) << c.to;
    }
}
