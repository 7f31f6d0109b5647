// The search for the start record as the built program meets it: records before the start in any
// order and with any date are taken (the hour repeated at the end of summer time going back,
// records dated 0 0 0 0 0 or in month 13), and an endless series that never reaches the start
// record (a pipe stepping forward one day at a time, a pipe going round two dates, a pipe of
// records dated 0 0 0 0 0) is refused after the capacity of 6 000 000 records before the start,
// under the start-date error of its file, naming the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/fifo_writer.hpp"

using namespace talven::testing;

namespace {

// The text with `added` inserted after its line that begins with `after`.
std::string inserted_after(const std::string& text, const std::string& after, const std::string& added) {
    const std::size_t at = text.find("\n" + after);
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at + 1) + 1;
    return text.substr(0, end) + added + text.substr(end);
}

std::string no_start_within_capacity(const std::string& file, long line) {
    return " ERROR: \"input/" + file +
           "\" holds no record of the start date 2000-10-01 00:00 within its first 6000000 records (read to line " +
           std::to_string(line) + "), more records before the start than the program reads - check the file\n";
}

const std::string DATA_HEAD = "observed discharge\nQOBS_1\nQOBS_2\n####\n";

// The run of a folder whose data file is an endless pipe of records before the start: refused
// after the capacity with error 6 (record 6 000 001 ends in line 6 000 005, below the head of 4
// lines).
void expect_data_file_refused_after_the_capacity(const e2e_fs::path& dir, const std::string& label) {
    const std::string all = run_to_its_stop(dir, SINGLE_RUN, label);
    EXPECT_NE(all.find(" ERROR: cannot find start date!\n" + no_start_within_capacity("QOBS_test.txt", 6000005)),
              std::string::npos)
        << label << "\n" << all;
    EXPECT_NE(read_file(dir / "errorfile.log").find(" Error #:  6\n"), std::string::npos) << label;
    e2e_fs::remove_all(dir);
}

}  // namespace

// Every series file of the fixture basin gets, after its record of 2000-09-30 01:00, the records of
// a quarter-hourly series at the end of summer time: 01:30 and 01:45, then 01:00 and 01:15 again,
// and records that carry no calendar date (0 0 0 0 0, month 13, 31 September). The run gives the
// results of the files without them.
TEST(StartRecordSearch, RecordsGoingBackBeforeTheStartChangeNoResult) {
    const auto plain = basin_small_copy("search-plain");
    const auto changed = basin_small_copy("search-going-back");
    for (const char* file : {"QOBS_test.txt", "prec.txt", "temp.txt", "QSim_test.txt", "addflux.txt"}) {
        const auto path = changed / "input" / file;
        const std::string text = read_file(path);
        const std::size_t at = text.find("\n2000 9 30 1 0 ");
        ASSERT_NE(at, std::string::npos) << file;
        const std::string values = text.substr(at + 15, text.find('\n', at + 1) - at - 15);
        std::string records;
        for (const char* time : {"1 30", "1 45", "1 0", "1 15"})
            records += "2000 9 30 " + std::string(time) + " " + values + "\n";
        for (const char* date : {"0 0 0 0 0", "2000 13 1 0 0", "2000 9 31 0 0"})
            records += std::string(date) + " " + values + "\n";
        write_file(path, inserted_after(text, "2000 9 30 1 0 ", records));
        ASSERT_NE(read_file(path), text) << file;
    }
    const ProgramRun a = run_program(plain, SINGLE_RUN, ONE_THREAD);
    const ProgramRun b = run_program(changed, SINGLE_RUN, ONE_THREAD);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    expect_same_results(plain, changed);
    e2e_fs::remove_all(plain);
    e2e_fs::remove_all(changed);
}

// A data file whose records step forward one day at a time from the year -20000: it never
// reaches the start date and is refused after the capacity.
TEST(StartRecordSearch, APipeSteppingForwardEndsAfterTheCapacity) {
    const auto dir = basin_small_copy("search-stepping");
    talven::RecordDate day = talven::test::date_of(-20000, 1, 1, 0, 0);
    FifoWriter pipe(dir / "input" / "QOBS_test.txt", DATA_HEAD, [&day] {
        std::string piece;
        char line[64];
        for (int i = 0; i < 4096; ++i) {
            std::snprintf(line, sizeof line, "%d %d %d 0 0 1.0 2.0\n", day.f[0], day.f[1], day.f[2]);
            piece += line;
            day = talven::test::add_minutes(day, 1440);
        }
        return piece;
    });
    ASSERT_TRUE(pipe.made());
    expect_data_file_refused_after_the_capacity(dir, "stepping forward");
}

// A data file of records dated 0 0 0 0 0 without end (no calendar date, as NUL bytes would read):
// each is dropped before the start and counted, so the search ends after the capacity.
TEST(StartRecordSearch, APipeOfRecordsWithoutACalendarDateEndsAfterTheCapacity) {
    const auto dir = basin_small_copy("search-no-dates");
    std::string no_dates;
    for (int i = 0; i < 4096; ++i) no_dates += "0 0 0 0 0 1.0 2.0\n";
    FifoWriter pipe(dir / "input" / "QOBS_test.txt", DATA_HEAD, no_dates);
    ASSERT_TRUE(pipe.made());
    expect_data_file_refused_after_the_capacity(dir, "no dates");
}

// A precipitation file going round two dates for ever: refused after the capacity with error 17.
TEST(StartRecordSearch, APipeGoingRoundTwoDatesEndsAfterTheCapacity) {
    const auto dir = basin_small_copy("search-two-dates");
    std::string two_dates;
    for (int i = 0; i < 2048; ++i) two_dates += "2000 9 30 1 0 0 0 0 0 0\n2000 9 30 0 0 0 0 0 0 0\n";
    FifoWriter pipe(dir / "input" / "prec.txt", "", two_dates);
    ASSERT_TRUE(pipe.made());
    const std::string all = run_to_its_stop(dir, SINGLE_RUN, "two dates");
    EXPECT_NE(all.find(" start date not found in prec.txt\n" + no_start_within_capacity("prec.txt", 6000001)),
              std::string::npos)
        << all;
    EXPECT_NE(read_file(dir / "errorfile.log").find(" Error #: 17\n"), std::string::npos);
    e2e_fs::remove_all(dir);
}
