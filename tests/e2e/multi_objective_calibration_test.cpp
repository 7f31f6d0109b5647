// Calibration passes of the built program on the fixture basin with the methods that keep a
// Pareto front: Monte Carlo and moMC (run files, monitor rows, output/Pareto.txt, the choice) and
// moDDS (the same rows and front with one thread as with all threads).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "control/format_text.hpp"
#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Two objectives: NSE of subbasin 1, MSE of subbasin 2 (weights 1 and 3 where they are asked).
const std::string WEIGHTED_OBJECTIVES = "2\n1\n1\n0\n1\n8\n2\n0\n3\ny\n";
const std::string OBJECTIVES = "2\n1\n1\n0\n8\n2\n0\ny\n";
// Default settings and five iterations.
const std::string FIVE_ITERATIONS = "1\n5\n";

const int STEPS = 8808;  // time steps of the fixture's period

const std::string PROMPT = "select \"best\" parameter set of Pareto front [#]: ";
const std::string FRONT_HEADER = " parameter sets of the Pareto front:\n    #     NSE        MSE      FK          \n";

// The monitor rows of a pass, from row 0 to the last row before "...end of optimization".
std::vector<std::string> monitor_rows(const fs::path& dir) {
    const std::vector<std::string> lines = lines_of(read_file(dir / "output" / "opt.txt"));
    std::vector<std::string> rows;
    bool in_table = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "...end of optimization") break;
        if (in_table) rows.push_back(lines[i]);
        if (lines[i] == "run of optimization...") {
            in_table = true;
            ++i;  // the column header
        }
    }
    return rows;
}

// The "#sets" column of a monitor row of the archive family.
int sets_of(const std::string& row) { return std::stoi(row.substr(6, 5)); }

// Checks the run files of a pass of n model runs: names, header, one line per step.
void expect_run_files(const fs::path& dir, int n) {
    for (int run = 1; run <= n; ++run) {
        const fs::path file = dir / "output" / "res" / ("MC_var_" + talven::fmt::im(run, 5, 5) + ".txt");
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::vector<std::string> lines = lines_of(read_file(file));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(STEPS + 1)) << file;
        EXPECT_EQ(lines[0], "ND SHGEB_0001 SHGEB_0002");
        for (int nd = 1; nd <= STEPS; nd += 997) {
            const std::string& line = lines[static_cast<std::size_t>(nd)];
            ASSERT_EQ(line.size(), 6u + 2 * 11) << line;
            EXPECT_EQ(line.substr(0, 6), talven::fmt::i(nd, 6));
            EXPECT_EQ(line.substr(6, 1), " ");
            EXPECT_EQ(line.substr(17, 1), " ");
        }
    }
    EXPECT_FALSE(fs::exists(dir / "output" / "res" / ("MC_var_" + talven::fmt::im(n + 1, 5, 5) + ".txt")));
}

// The front of a pass: the listing on the console equals output/Pareto.txt, which holds one row
// per member of the archive after the last row, numbered from 1.
void expect_front(const fs::path& dir, const std::string& console, int members) {
    const std::string file = read_file(dir / "output" / "Pareto.txt");
    ASSERT_EQ(file.rfind(FRONT_HEADER, 0), 0u) << file;
    const std::vector<std::string> lines = lines_of(file);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 + members)) << file;
    for (int j = 1; j <= members; ++j) {
        const std::string& row = lines[static_cast<std::size_t>(1 + j)];
        EXPECT_EQ(row.size(), 5u + 3 * 11) << row;
        EXPECT_EQ(row.substr(0, 5), talven::fmt::i(j, 5));
    }
    EXPECT_NE(console.find("\n\n" + file + "\n" + PROMPT), std::string::npos) << console;
}

}  // namespace

TEST(MultiObjectiveCalibration, MonteCarloAndMoMCWriteRunFilesAndLetTheUserChoose) {
    std::vector<std::string> rows[2];
    const std::string methods[2] = {"2\n", "6\n"};
    const std::string objectives[2] = {WEIGHTED_OBJECTIVES, OBJECTIVES};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m == 0 ? "Monte Carlo" : "moMC");
        const auto dir = basin_small_copy(m == 0 ? "monte-carlo" : "momc");
        fs::create_directories(dir / "output" / "res");
        // At the choice: 0 and a number beyond the front refused, then set 1.
        const ProgramRun r = run_program(dir,
                                         CALIBRATION_SETUP + methods[m] + FK_EVERY_ZONE_0_TO_1 + objectives[m] + FIVE_ITERATIONS +
                                             "0\n99999\n1\n" + SAVE_NOTHING_AND_QUIT,
                                         ONE_THREAD);
        EXPECT_EQ(r.status, 0) << r.err;

        expect_run_files(dir, 5);
        rows[m] = monitor_rows(dir);
        ASSERT_EQ(rows[m].size(), 6u);
        for (int t = 0; t <= 5; ++t) {
            const std::string& row = rows[m][static_cast<std::size_t>(t)];
            ASSERT_EQ(row.size(), 5u + 6 + 3 * 11) << row;
            EXPECT_EQ(row.substr(0, 5), talven::fmt::i(t, 5));
            // The front never shrinks below one set and grows by at most one per run.
            if (t > 0) {
                EXPECT_LE(sets_of(row), sets_of(rows[m][static_cast<std::size_t>(t - 1)]) + 1);
            }
            EXPECT_GE(sets_of(row), 1);
        }
        const int members = sets_of(rows[m].back());
        expect_front(dir, r.out, members);
        const std::string refused = " Error: ISET must be between 1 and" + talven::fmt::free_int(members) + "\n";
        EXPECT_NE(r.out.find(PROMPT + refused + "\n" + PROMPT + refused + "\n" + PROMPT + "\n"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("...end of optimization\n\nMulti-objective Monte Carlo optimization has reached "
                             "maximum number of iterations.\n"),
                  std::string::npos);
        fs::remove_all(dir);
    }
    // One routine for both entries: the same candidates and the same statistics.
    EXPECT_EQ(rows[0], rows[1]);
}

// Without output/res as a folder (missing, a file of its name in the way, or a link that leads
// out of output/) a Monte Carlo or moMC pass makes no model run and creates nothing: a line names
// the folder (and the link with its target), on the console and in the monitor file, and the pass
// begins again at the method menu; here a DDS pass without iterations follows, and the program
// ends normally.
TEST(MultiObjectiveCalibration, MonteCarloWithoutItsRunFolderStartsThePassAgainBeforeAnyModelRun) {
    const std::string dds_pass = "3\n" + FK_EVERY_ZONE_0_TO_1 + WEIGHTED_OBJECTIVES + "1\n0\n" + SAVE_NOTHING_AND_QUIT;
    enum class Res { Missing, File, LinkOut };
    for (const char* method : {"2\n", "6\n"}) {
        for (const Res res : {Res::Missing, Res::File, Res::LinkOut}) {
            const bool blocked = res == Res::File;
            SCOPED_TRACE(std::string(method) + (blocked ? " file in the way" : res == Res::LinkOut ? " link out" : " missing"));
            const auto dir = basin_small_copy("monte-carlo-no-res");
            if (blocked) write_file(dir / "output" / "res", "not a folder\n");
            if (res == Res::LinkOut) {
                fs::create_directories(dir / "outside");
                fs::create_directory_symlink("../outside", dir / "output" / "res");
            }
            const std::string fault = res == Res::Missing ? "is missing"
                                      : blocked           ? "cannot be used: output/res is no folder"
                                                : "cannot be used: the link \"output/res\" (to \"../outside\") leads out of output/";
            const std::string refused = "\n ERROR: the folder \"output/res\" for the Monte Carlo run files " + fault +
                                        " - the optimization is not started\n";
            const std::string objectives = method[0] == '2' ? WEIGHTED_OBJECTIVES : OBJECTIVES;
            const ProgramRun r = run_program(
                dir, CALIBRATION_SETUP + method + FK_EVERY_ZONE_0_TO_1 + objectives + FIVE_ITERATIONS + dds_pass, ONE_THREAD);
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            const std::size_t at = r.out.find(refused);
            ASSERT_NE(at, std::string::npos) << r.out;
            // Nothing of the optimization before the line; the method menu after it.
            EXPECT_EQ(r.out.rfind("Start of optimization", at), std::string::npos) << r.out;
            EXPECT_NE(r.out.find(" optimization method:\n", at), std::string::npos) << r.out;
            // The DDS pass that follows ran: its monitor file holds row 0.
            EXPECT_EQ(monitor_rows(dir).size(), 1u);
            if (blocked)
                EXPECT_EQ(read_file(dir / "output" / "res"), "not a folder\n");
            else if (res == Res::LinkOut)
                EXPECT_TRUE(fs::is_empty(dir / "outside"));
            else
                EXPECT_FALSE(fs::exists(dir / "output" / "res"));
            fs::remove_all(dir);
        }
    }
}

TEST(MultiObjectiveCalibration, MoDDSGivesTheSameRowsForOneAndAllThreads) {
    std::vector<std::string> rows[2];
    std::string front[2];
    const std::string threads[2] = {ONE_THREAD, ""};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "one thread" : "all threads");
        const auto dir = basin_small_copy(t == 0 ? "modds-one" : "modds-all");
        const ProgramRun r =
            run_program(dir, CALIBRATION_SETUP + "7\n" + FK_EVERY_ZONE_0_TO_1 + OBJECTIVES + FIVE_ITERATIONS + "1\n" + SAVE_NOTHING_AND_QUIT, threads[t]);
        EXPECT_EQ(r.status, 0) << r.err;
        rows[t] = monitor_rows(dir);
        ASSERT_EQ(rows[t].size(), 6u);
        front[t] = read_file(dir / "output" / "Pareto.txt");
        expect_front(dir, r.out, sets_of(rows[t].back()));
        EXPECT_NE(r.out.find("...end of optimization\n\nMulti-objective DDS optimization has reached maximum "
                             "number of iterations.\n"),
                  std::string::npos);
        fs::remove_all(dir);
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(front[0], front[1]);
}

// output/Pareto.txt that cannot be written (a link in its place, to a full device, which is
// refused): the front is listed on the console, the choice and the save menu go on (the
// calibration's result is kept), and the program ends with status 1 and a closing line naming the
// file.
TEST(MultiObjectiveCalibration, ParetoListingThatCannotBeWrittenEndsWithStatusOne) {
    const auto dir = basin_small_copy("pareto-full");
    fs::create_directories(dir / "output" / "res");
    fs::create_symlink("/dev/full", dir / "output" / "Pareto.txt");
    const ProgramRun r = run_program(dir,
                                     CALIBRATION_SETUP + "2\n" + FK_EVERY_ZONE_0_TO_1 + WEIGHTED_OBJECTIVES +
                                         FIVE_ITERATIONS + "1\n" + "1\nbest.txt\n0\n4\n",
                                     ONE_THREAD);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(FRONT_HEADER), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" ERROR: cannot write the file \"output/Pareto.txt\"; the front is listed above only.\n\n" +
                         PROMPT),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("#### End of program ####"), std::string::npos) << r.out;
    // The chosen set was saved.
    const std::vector<std::string> saved = lines_of(read_file(dir / "output" / "best.txt"));
    EXPECT_GE(saved.size(), 3u) << "title, names and the rows of the zones";
    const std::string closing = "ERROR: the file \"output/Pareto.txt\" could not be written";
    EXPECT_NE(r.err.find(closing), std::string::npos) << r.err;
    EXPECT_EQ(lines_of(r.err).back().rfind(closing, 0), 0u) << r.err;
    fs::remove_all(dir);
}
