// Refusals that say where an input is wrong: the built program, run on the fixture basin with one
// faulty input, ends with status 1 and, under the first line of its refusal, a line that names the
// file and the line or record (or the date of the period) and says what is wrong there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "basin/fixture_basin.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// The first `lines` lines of an input file, followed by `tail`.
void cut_after_lines(const e2e_fs::path& file, int lines, const std::string& tail) {
    write_file(file, first_lines(read_file(file), lines) + tail);
}

struct Case {
    const char* name;
    std::function<void(const e2e_fs::path&)> change;  // applied to the working folder
    std::string answers;
    std::string refusal;  // first line of the refusal and the line that says where, as written
    int error_number;     // in errorfile.log; 0: no log written
};

// A start or end date typed at the console: all subbasins, the dates, then a single run.
std::string typed_period(const std::string& start, const std::string& end) { return single_run_over(start, end, 1); }

}  // namespace

// The basin's data file has a head of 4 lines (title, QOBS_1, QOBS_2, ####) and 24 hourly records
// before the start record of 2000-10-01 00:00; the period runs to 2001-10-02 23:00.
TEST(RefusalPlaces, EachRefusalNamesItsFileAndWhatIsWrong) {
    const std::string data = "\"input/QOBS_test.txt\"";
    const std::string end_missing = " ERROR: cannot find end date!\n ERROR: ";
    const Case cases[] = {
        {"column list with the names of the date fields",
         [](const e2e_fs::path& d) {
             write_file(d / "input" / "QOBS_test.txt", "observed discharge basin2\nQOBS_1\nyear month day\n####\n");
         },
         SINGLE_RUN,
         " ERROR: cannot read order of data in input file (Qobs)!\n ERROR: line 3 of " + data +
             ": \"year month day\" stands where a column name QOBS_n or the line #### that closes the column list"
             " belongs - check the file\n",
         5},
        // Control bytes are shown by their names, and a long line by its first 40 characters.
        {"random bytes after the title",
         [](const e2e_fs::path& d) {
             write_file(d / "input" / "QOBS_test.txt",
                        "title\n\x1b\x01\xfe\xff" + std::string(60, 'x') + "\nQOBS_1\n####\n");
         },
         SINGLE_RUN,
         " ERROR: cannot read order of data in input file (Qobs)!\n ERROR: line 2 of " + data + ": \"<ESC><SOH><0xFE><0xFF>" +
             std::string(36, 'x') + "...\" stands where a column name QOBS_n or the line #### that closes the column"
             " list belongs - check the file\n",
         5},
        // The third record of the period ends with the file after its date and one value.
        {"data record cut at the end of the file",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "QOBS_test.txt", 4 + 24 + 2, "2000 10 1 2 0 0.5"); },
         SINGLE_RUN,
         end_missing + data + " ends inside the record of step 3 (the step after 2000-10-01 01:00) in line 31, after 6"
                              " of its 7 values - check the file\n",
         7},
        // The same cut before the start record: a cut record, and the start date not found.
        {"data record cut before the start",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "QOBS_test.txt", 4 + 10, "2000 9 30 10 0 0.5"); },
         SINGLE_RUN,
         " ERROR: cannot find start date!\n ERROR: " + data + " ends inside a record in line 15, after 6 of its 7 values,"
                                                              " without a record of the start date 2000-10-01 00:00"
                                                              " - check the file\n",
         6},
        // Hourly records: 02:00 is step 3 (line 31), 03:00 step 4 (line 32); the file runs on to the
        // end of its 8835 records in line 8839.
        {"end date between two records",
         [](const e2e_fs::path& d) { set_default(d, "ENDDATE", "2000 10 1 2 30"); }, SINGLE_RUN,
         end_missing + data + " holds no record of the end date 2000-10-01 02:30 among its records from the start on:"
                              " the reading passed that date at the record of step 4 (2000-10-01 03:00) in line 32 and"
                              " went on to the end of the file in line 8839 - check the end date\n",
         7},
        // A third column named over records of two: a record takes its line (7 values) and the year
        // of the next, so records start every other line, two hours apart, from line 6. The start
        // record stands in lines 30 to 31, step s in lines 28 + 2s to 29 + 2s; the odd hour of the
        // end date falls between step 4404 (22:00) and step 4405 (2001-10-03 00:00, lines 8838 to
        // 8839); the file, one line longer, ends in line 8840.
        {"column list naming more columns than the records hold",
         [](const e2e_fs::path& d) {
             const auto file = d / "input" / "QOBS_test.txt";
             std::string text = read_file(file);
             text.insert(text.find("####"), "QOBS_3\n");
             write_file(file, text);
         },
         SINGLE_RUN,
         end_missing + data + " holds no record of the end date 2001-10-02 23:00 among its records from the start on:"
                              " the reading passed that date at the record of step 4405 (2001-10-03 00:00) in lines"
                              " 8838 to 8839 and went on to the end of the file in line 8840; its records were read as"
                              " the column list lays them out, 8 values per record (the 5 date fields and 3 columns)"
                              " - check the column list and the end date\n",
         7},
        {"data file ending after a whole record of the period",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "QOBS_test.txt", 4 + 24 + 2, ""); }, SINGLE_RUN,
         end_missing + data + " ends in line 30 after the record of step 2 (2000-10-01 01:00) in line 30, before the"
                              " record of the end date 2001-10-02 23:00 - check the file\n",
         7},
        // A typed date that is no calendar date is looked for as any other: the fixture's hourly
        // records from 2000-10-01 00:00 (line 29) hold none, and none after the start carries
        // month 13 or an end before the start (the first record after it is named).
        {"typed start date 30 February",
         [](const e2e_fs::path&) {}, typed_period("1981 2 30 0 0", "1981 3 2 0 0"),
         " ERROR: cannot find start date!\n ERROR: " + data + " ends in line 8839 without a record of the start date 1981-02-30"
                                                      " 00:00 - check the file\n",
         6},
        {"typed end date in month 13",
         [](const e2e_fs::path&) {}, typed_period("2000 10 1 0 0", "2000 13 1 0 0"),
         end_missing + data + " holds no record of the end date 2000-13-01 00:00 among its records from the start on:"
                              " the reading passed that date at the record of step 2209 (2001-01-01 00:00) in line 2237"
                              " and went on to the end of the file in line 8839 - check the end date\n",
         7},
        {"STARTDATE 1980 2 30 in defaults.txt",
         [](const e2e_fs::path& d) { set_default(d, "STARTDATE", "1980 2 30 0 0"); }, SINGLE_RUN,
         " ERROR: cannot find start date!\n ERROR: " + data + " ends in line 8839 without a record of the start date 1980-02-30"
                                                      " 00:00 - check the file\n",
         6},
        {"end before the start",
         [](const e2e_fs::path&) {}, typed_period("2000 10 1 5 0", "2000 10 1 4 0"),
         end_missing + data + " holds no record of the end date 2000-10-01 04:00 among its records from the start on:"
                              " the reading passed that date at the record of step 1 (2000-10-01 05:00) in line 34 and"
                              " went on to the end of the file in line 8839 - check the end date\n",
         7},
        // Head of 5 lines: title, one line per subbasin, two lines.
        {"QSim file of its head lines alone",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "QSim_test.txt", 5, ""); }, SINGLE_RUN_WITH_QSIM,
         " ERROR: cannot find start date!\n ERROR: \"input/QSim_test.txt\" ends after its head lines (line 5), before any"
         " record - check the file\n",
         0},
        // 24 records before the start in lines 6 to 29: steps 1 to 3 in lines 30 to 32.
        {"QSim file ending inside the period",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "QSim_test.txt", 5 + 24 + 3, ""); },
         SINGLE_RUN_WITH_QSIM,
         end_missing + "\"input/QSim_test.txt\" ends in line 32 after the record of step 3 (2000-10-01 02:00) in line"
                       " 32, before the record of step 4 (2000-10-01 03:00) - check the file\n",
         0},
        {"QSim record cut at the end of the file inside the period",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "QSim_test.txt", 5 + 24 + 3, "2000 10 1 3 0 0.7"); },
         SINGLE_RUN_WITH_QSIM,
         end_missing + "\"input/QSim_test.txt\" ends inside the record of step 4 (2000-10-01 03:00) in line 33, after 6"
                       " of its 7 values - check the file\n",
         0},
        // Zone-value files: 24 records before the start, step s in line (record) 24 + s.
        {"precipitation file ending inside the period",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "prec.txt", 24 + 3, ""); }, SINGLE_RUN,
         " Error reading prec.txt\n ERROR: \"input/prec.txt\" ends in line 27 after the record of step 3 (2000-10-01"
         " 02:00) in line 27, before the record of step 4 (2000-10-01 03:00) - check the file\n",
         14},
        {"temperature record cut at the end of the file inside the period",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "temp.txt", 24 + 3, "2000 10 1 3 0 5.5 6.5"); },
         SINGLE_RUN,
         " Error reading temp.txt\n ERROR: \"input/temp.txt\" ends inside the record of step 4 (2000-10-01 03:00) in"
         " line 28, after 7 of its 10 values - check the file\n",
         15},
        // The record's number in the file is not the step: 27 whole records, then 12 bytes of the 28th.
        {"binary precipitation file cut inside a record of the period",
         [](const e2e_fs::path& d) {
             write_file(d / "input" / "MetDefaults.txt", BINARY_MET_DEFAULTS);
             write_file(d / "input" / "prec.bin", read_file(d / "input" / "prec.bin").substr(0, 27 * 40 + 12));
         },
         SINGLE_RUN,
         " Error reading prec.bin\n ERROR: \"input/prec.bin\" ends inside the record of step 4 (2000-10-01 03:00),"
         " record 28, after 12 of its 40 bytes - check the file\n",
         14},
        // Records of 5 dates and 5 zone values, 40 bytes: the third holds 12 of them.
        {"binary precipitation file cut inside a record before the start",
         [](const e2e_fs::path& d) {
             write_file(d / "input" / "MetDefaults.txt", BINARY_MET_DEFAULTS);
             write_file(d / "input" / "prec.bin", read_file(d / "input" / "prec.bin").substr(0, 2 * 40 + 12));
         },
         SINGLE_RUN,
         " start date not found in prec.bin\n ERROR: \"input/prec.bin\" ends inside record 3, after 12 of its 40 bytes,"
         " without a record of the start date 2000-10-01 00:00 - check the file\n",
         17},
        // 24 records before the start: the file ends inside the record of the period's fourth step,
        // which stands on two lines; the monthly means do not line the file up with the time axis, so
        // the record is named by the record before it.
        {"temperature file cut short while the monthly means are computed",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "temp.txt", 24 + 3, "2000 10 1 3 0\n5.5 6.5\n"); },
         SINGLE_RUN_TMMON_CALCULATED,
         " Error reading temp.txt\n ERROR: \"input/temp.txt\" ends inside the record of step 4 (the step after 2000-10-01"
         " 02:00) in lines 28 to 29, after 7 of its 10 values; its records were read as the zones of the basin lay them"
         " out, 10 values per record (the 5 date fields and 5 zones) - check the file\n",
         0},
        {"temperature file with a record cut short by a slash",
         [](const e2e_fs::path& d) { cut_after_lines(d / "input" / "temp.txt", 24 + 3, "2000 10 1 3 0 5.5 /\n"); },
         SINGLE_RUN_TMMON_CALCULATED,
         " Error reading temp.txt\n ERROR: a slash in line 28 of \"input/temp.txt\" cuts the record of step 4 (the step"
         " after 2000-10-01 02:00) in line 28 short after 6 of its 10 values - check the file\n",
         0},
        // A missing data or parameter file keeps the program's line (none for the parameter file)
        // and is named in the next one.
        {"data file missing", [](const e2e_fs::path& d) { e2e_fs::remove(d / "input" / "QOBS_test.txt"); }, SINGLE_RUN,
         "\n ERROR: could not find data file!\n ERROR: the data file " + data + " does not exist\n", 4},
        {"parameter file missing", [](const e2e_fs::path& d) { e2e_fs::remove(d / "input" / "params.txt"); }, SINGLE_RUN,
         " ##\n #############################################\n\n ERROR: the parameter file \"input/params.txt\" does"
         " not exist\n",
         3},
        // Two head lines, then one line per zone row.
        {"parameter file of 5050 zone rows",
         [](const e2e_fs::path& d) {
             std::vector<FixtureZone> zones;
             for (int i = 1; i <= 5050; ++i) zones.push_back({(i - 1) / 1000 + 1, (i - 1) % 1000 + 1, i, 0, 1.0, 900, {}});
             write_file(d / "input" / "params.txt", parameter_file_text(zones));
         },
         SINGLE_RUN,
         " more zones than MAXZONE\n program terminated\n ERROR in parameter file \"params.txt\", zone row 5050 (line"
         " 5052): the program takes at most 5049 zone rows\n",
         0},
    };
    for (const Case& c : cases) {
        const auto dir = basin_small_copy("refusal-places");
        c.change(dir);
        const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.refusal), std::string::npos) << c.name << "\n" << r.out << r.err;
        const std::string log = e2e_fs::exists(dir / "errorfile.log") ? read_file(dir / "errorfile.log") : "";
        if (c.error_number == 0) {
            EXPECT_TRUE(log.empty()) << c.name << "\n" << log;
        } else {
            EXPECT_NE(log.find(" Error #: " + std::string(c.error_number < 10 ? " " : "") +
                               std::to_string(c.error_number) + "\n"),
                      std::string::npos)
                << c.name << "\n" << log;
        }
        e2e_fs::remove_all(dir);
    }
}
