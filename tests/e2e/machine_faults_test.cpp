// What faults of the machine leave behind: a write beyond the file-size limit of the process
// fails the run with exit status 1 and the name of the file (the signal of the limit no longer
// ends it without a word), and a calibration killed in the middle of its work, or stopped by the
// file-size limit in the middle of a row, leaves a monitor file of whole rows.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "control/sanitizer_build.hpp"
#include "e2e/calibration_runs.hpp"
#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Guard against a hang only; it starts once the working folder is set up.
constexpr int GUARD_SECONDS = 300;

// The column header of a DDS pass with NSE as objective and FK as parameter, and the width of
// its rows: step (I5), OF_opt, OF_new, NSE and FK (1X,F10.4 each).
const std::string DDS_HEADER = " step     OF_opt     OF_new     NSE      FK          ";
constexpr std::size_t DDS_ROW = 5 + 4 * 11;

// The monitor rows after the column header; `whole` tells whether the file ends with a line end.
std::vector<std::string> rows_after_header(const std::string& text, bool& whole) {
    whole = text.empty() || text.back() == '\n';
    const std::size_t at = text.find(DDS_HEADER + "\n");
    if (at == std::string::npos) return {};
    return lines_of(text.substr(at + DDS_HEADER.size() + 1));
}

// Console answers of a DDS pass on FK within 0.2 and 0.8 with NSE as objective, at most
// `iterations` evaluations.
std::string dds_pass(const std::string& iterations) {
    return CALIBRATION_SETUP + "3\n1\n" + "1\n14\n-1\n0.2\n0.8\ny\n" + "1\n1\n1\n0\ny\n" + "1\n" + iterations + "\n";
}

// The monitor file ends with a line end, and its rows are whole, numbered from 0 without a gap,
// with FK within its bounds; at least `at_least` of them.
void expect_whole_rows(const std::string& text, std::size_t at_least) {
    bool whole = false;
    const std::vector<std::string> rows = rows_after_header(text, whole);
    EXPECT_TRUE(whole) << "the file ends inside a row: ..." << text.substr(text.size() - std::min<std::size_t>(text.size(), 80));
    ASSERT_GE(rows.size(), at_least);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::string& row = rows[k];
        ASSERT_EQ(row.size(), DDS_ROW) << "row " << k << ": " << row;
        EXPECT_EQ(std::atoi(row.substr(0, 5).c_str()), static_cast<int>(k)) << row;
        const std::vector<double> v = row_fields(row, 5);
        ASSERT_EQ(v.size(), 4u) << row;
        EXPECT_GE(v[3], 0.2) << row;
        EXPECT_LE(v[3], 0.8) << row;
    }
}

}  // namespace

// The fixture's single run writes output/parameters.txt (35 kB) before the runoff file (about
// 660 kB): under a limit of 128 KiB the runoff file is the first to reach it. The runoff file is
// replaced whole: the earlier one stays as it was, and no temporary file is left.
TEST(MachineFaults, WriteBeyondTheFileSizeLimitEndsWithStatusOneNamingTheFile) {
    constexpr long LIMIT = 128 * 1024;
    const auto dir = basin_small_copy("file-size-limit");
    write_file(dir / "output" / "runoff.txt", "the earlier run's runoff file\n");
    ChildProgram child(dir, SINGLE_RUN, LIMIT, ConsoleOut::Null);
    ASSERT_TRUE(child.started());
    const int status = child.finish(GUARD_SECONDS);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << child.err();
    EXPECT_EQ(WEXITSTATUS(status), 1) << child.err();
    EXPECT_NE(child.err().find("ERROR: cannot write the result file \"output/runoff.txt\""), std::string::npos)
        << child.err();
    EXPECT_EQ(read_file(dir / "output" / "runoff.txt"), "the earlier run's runoff file\n");
    EXPECT_FALSE(fs::exists(dir / "output" / ".talven-new.runoff.txt"));
    EXPECT_EQ(fs::file_size(dir / "output" / "parameters.txt"), 35007u);
    fs::remove_all(dir);
}

// A DDS calibration of many iterations is killed with SIGKILL once its monitor file holds a few
// rows: every line after the column header is a whole row, numbered from 0 without a gap.
TEST(MachineFaults, CalibrationKilledMidRunLeavesWholeRows) {
    const std::string answers = dds_pass("1000000");
    const auto dir = basin_small_copy("killed-calibration");
    const fs::path monitor = dir / "output" / "opt.txt";
    ChildProgram child(dir, answers, 0, ConsoleOut::Null);
    ASSERT_TRUE(child.started());

    // Wait until the file holds row 0 and a few more whole rows, then kill.
    constexpr std::size_t WANTED = 4;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(GUARD_SECONDS);
    std::size_t seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        bool whole = false;
        std::vector<std::string> rows = rows_after_header(read_file(monitor), whole);
        if (!whole && !rows.empty()) rows.pop_back();
        seen = rows.size();
        if (seen >= WANTED) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    child.kill_now();
    const int status = child.finish(GUARD_SECONDS);
    ASSERT_GE(seen, WANTED) << "no rows within " << GUARD_SECONDS << " s\n" << child.err();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the calibration ended before the kill";

    expect_whole_rows(read_file(monitor), seen);
    fs::remove_all(dir);
}

// A DDS calibration whose monitor file reaches the file-size limit in the middle of a row: the
// program stops naming the file and the system's reason, and the part of the row that was written
// is cut off again, so the file ends with the last whole row, as after a kill. The limit lies above
// output/parameters.txt (35007 bytes), the largest file written before the calibration; the monitor
// file reaches it inside row 682, 7 bytes before that row's line end. Two weeks of the period keep
// the hundreds of evaluations short.
TEST(MachineFaults, MonitorFileAtTheFileSizeLimitEndsWithTheLastWholeRow) {
    constexpr long LIMIT = 35050;
    const auto dir = basin_small_copy("monitor-file-size-limit");
    set_default(dir, "ENDDATE", "2000 10 14 23 0");
    ChildProgram child(dir, dds_pass("5000"), LIMIT, ConsoleOut::Null);
    ASSERT_TRUE(child.started());
    const int status = child.finish(GUARD_SECONDS);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << child.err();
    EXPECT_EQ(WEXITSTATUS(status), 1) << child.err();
    EXPECT_NE(child.err().find("ERROR: cannot write the monitor file \"output/opt.txt\": File too large\n"),
              std::string::npos)
        << child.err();
    const std::string text = read_file(dir / "output" / "opt.txt");
    // The stop came at the limit: less than one row (and its line end) is missing up to it.
    EXPECT_LE(text.size(), static_cast<std::size_t>(LIMIT));
    EXPECT_GT(text.size() + DDS_ROW + 1, static_cast<std::size_t>(LIMIT)) << "stopped before the limit";
    expect_whole_rows(text, 600);
    fs::remove_all(dir);
}

// Memory that runs out: under address-space limits from below the model arrays (the process's own
// start-up makes them, before the program proper starts) to above them, every run ends with exit
// status 1 and the program's words, never with the runtime's abort (status 134), and writes no
// result file.
TEST(MachineFaults, AllocationFailureEndsWithStatusOneAndTheProgramsWords) {
    if (talven::SANITIZER_BUILD) GTEST_SKIP() << "the sanitizer reserves its shadow memory far beyond any such limit";
    for (const long kib : {8000L, 10000L, 12000L}) {
        SCOPED_TRACE("ulimit -v " + std::to_string(kib));
        const auto dir = example_copy("memory-limit");
        ChildProgram child(dir, read_file(fs::path(TALVEN_SOURCE_DIR) / "example" / "answers.txt"), 0,
                           ConsoleOut::Null, kib * 1024);
        ASSERT_TRUE(child.started());
        const int status = child.finish(GUARD_SECONDS);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << child.err();
        EXPECT_EQ(WEXITSTATUS(status), 1) << child.err();
        EXPECT_EQ(child.err().rfind("ERROR: not enough memory", 0), 0u) << child.err();
        EXPECT_TRUE(fs::is_empty(dir / "output"));
        fs::remove_all(dir);
    }
}
