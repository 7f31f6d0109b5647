// The error log as the built program writes it: after the line of the project and the time, every
// line of errorfile.log for the faults of the parameter and data files: one message for a file that
// cannot be opened, whatever the cause (the console names it), and the data file named without the
// blanks of its setting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// The log from its second line on (the first holds the clock).
std::string after_first_line(const std::string& log) {
    const std::size_t end = log.find('\n');
    return end == std::string::npos ? std::string() : log.substr(end + 1);
}

const std::string CLOSING = " program terminated - restart necessary\n";

}  // namespace

TEST(ErrorLogLines, EachFaultOfTheParameterAndDataFilesIsLoggedAsItHappened) {
    const auto data_file = [](const e2e_fs::path& d) { return d / "input" / "QOBS_test.txt"; };
    const auto params = [](const e2e_fs::path& d) { return d / "input" / "params.txt"; };
    const struct {
        const char* name;
        std::function<void(const e2e_fs::path&)> change;
        std::string log;  // from the second line on
    } cases[] = {
        {"data-file-a-folder",
         [&](const e2e_fs::path& d) {
             e2e_fs::remove(data_file(d));
             e2e_fs::create_directory(data_file(d));
         },
         "\n Error #:  4\n Discharge Datafile \"QOBS_test.txt\" does not exist - check input folder\n" + CLOSING},
        {"parameter-file-a-folder",
         [&](const e2e_fs::path& d) {
             e2e_fs::remove(params(d));
             e2e_fs::create_directory(params(d));
         },
         "\n Error #:  3\n Parameterfile does not exist - check input folder\n" + CLOSING},
        // Subbasin 2 is simulated but has no column: error 5 writes its number a second time.
        {"data-file-without-a-column",
         [&](const e2e_fs::path& d) { write_file(data_file(d), "observed\nQOBS_1\n####\n2000 10 1 0 0 0.805\n"); },
         "\n Error #:  5\nError #:            5\n Error in \"QOBS_test.txt\" - check file\n" + CLOSING},
        {"data-file-without-records",
         [&](const e2e_fs::path& d) { write_file(data_file(d), "observed\nQOBS_1\nQOBS_2\n####\n"); },
         "\n Error #:  6\n Error: cannot find start date in \"QOBS_test.txt" + std::string(37, ' ') + "\" - check file\n" + CLOSING},
        {"data-file-of-the-start-record-alone",
         [&](const e2e_fs::path& d) {
             write_file(data_file(d), "observed\nQOBS_1\nQOBS_2\n####\n2000 10 1 0 0 0.805 2.398\n");
         },
         "\n Error #:  7\n Error: cannot find end date in \"QOBS_test.txt" + std::string(37, ' ') + "\" - check file\n" + CLOSING},
    };
    for (const auto& c : cases) {
        const auto dir = basin_small_copy(std::string("log-") + c.name);
        c.change(dir);
        const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        ASSERT_TRUE(e2e_fs::exists(dir / "errorfile.log")) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(after_first_line(read_file(dir / "errorfile.log")), c.log) << c.name << "\n" << r.out;
        e2e_fs::remove_all(dir);
    }
}

// The log is written as a result file is: through no link and into a regular file only. A link in
// its place (to a file outside the working folder) and a named pipe (an open of which would wait
// for a reader; a guard ends a run that hangs) are left as they are, and the log's text goes to
// standard error.
TEST(ErrorLogLines, LogInPlaceOfALinkOrPipeGoesToStandardError) {
    constexpr int GUARD_SECONDS = 120;
    for (const char* in_place : {"link", "named pipe"}) {
        SCOPED_TRACE(in_place);
        const auto dir = basin_small_copy("log-not-regular");
        write_file(dir / "input" / "QOBS_test.txt", "observed\nQOBS_1\nQOBS_2\n####\n");
        const e2e_fs::path outside = dir.parent_path() / (dir.filename().string() + "-precious.txt");
        write_file(outside, "precious\n");
        if (std::string(in_place) == "link")
            e2e_fs::create_symlink(outside, dir / "errorfile.log");
        else
            ASSERT_EQ(::mkfifo((dir / "errorfile.log").c_str(), 0644), 0);
        const ProgramRun r =
            run_program(dir, SINGLE_RUN, ONE_THREAD + " timeout -k 10 " + std::to_string(GUARD_SECONDS));
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const std::size_t note = r.err.find("errorfile.log cannot be written; its content follows:\n");
        ASSERT_NE(note, std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\n\n Error #:  6\n", note), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(CLOSING, note), std::string::npos) << r.err;
        EXPECT_EQ(read_file(outside), "precious\n");
        EXPECT_TRUE(std::string(in_place) == "link" ? e2e_fs::is_symlink(dir / "errorfile.log")
                                                    : e2e_fs::is_fifo(dir / "errorfile.log"));
        e2e_fs::remove(outside);
        e2e_fs::remove_all(dir);
    }
}
