// Observed-discharge data file: the column list, the start and end records, the stored steps and
// every way the file is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "forcing/observed_data.hpp"
#include "forcing_support.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// The shortest text of a 32-bit real, as the messages write a step length.
std::string shortest(float v) {
    std::string s;
    fmt::put_shortest_float(s, v);
    return s;
}

void write_data(const std::string& text) {
    DATAFILE = "QOBS_test.txt";
    write_file("input/QOBS_test.txt", text);
}

}  // namespace

TEST(ObservedData, ColumnsInListOrderAndTheStepsOfThePeriod) {
    enter_scratch("qobs-columns");
    set_basin({1, 1, 1});
    BASIN_SIM(2) = 0;  // not simulated and without a column
    set_period(date_of(2001, 1, 1, 0, 0), date_of(2001, 1, 1, 2, 0));
    write_data(
        "observed discharge\n"
        "QOBS_3\n"
        "QOBS_1\n"
        "#### records follow\n"
        "2000 12 31 23 0 1.0 1.0\n"          // before the start, in order; an hour may repeat
        "2000 12 31 23 0 1.0 1.0\n"
        "2001 1 1 0 0 5.5 7.25\n"            // start record
        "2001 1 1 1 0\n"                     // a record over two lines
        "6.5, 8.0 99 99\n"                   // surplus numbers are ignored
        "2001 1 1 2 0 -1.0 9.5\n"            // end record
        "2001 1 1 3 0 x y\n");               // after the end: never read
    console_capture_begin();
    read_observed_data();
    const std::string out = console_capture_end();

    EXPECT_EQ(out,
              "\n\n\n %%%%%%%%%%%%%%% read data %%%%%%%%%%%%%%%\n read order of data...\n find start date...\n"
              " read data...\n");
    ASSERT_EQ(IDAY, 3);
    EXPECT_EQ(QOBS_T(3, 1), 5.5f);
    EXPECT_EQ(QOBS_T(1, 1), 7.25f);
    EXPECT_EQ(QOBS_T(3, 2), 6.5f);
    EXPECT_EQ(QOBS_T(1, 2), 8.0f);
    EXPECT_EQ(QOBS_T(3, 3), -1.0f);  // a missing observation stays as read
    EXPECT_EQ(QOBS_T(1, 3), 9.5f);
    for (int ND = 1; ND <= 3; ++ND) {
        EXPECT_LT(QOBS_T(2, ND), 0.0f) << ND;
        EXPECT_EQ(NYEAR(ND), 2001);
        EXPECT_EQ(NMONTH(ND), 1);
        EXPECT_EQ(NDAY(ND), 1);
        EXPECT_EQ(NHOUR(ND), ND - 1);
        EXPECT_EQ(NMINUTE(ND), 0);
        EXPECT_EQ(RDT(ND), 1.0f);  // the time axis is built at the end
    }
}

TEST(ObservedData, RepeatedColumnBlanksInTheNumberAndColumnsBeyondTheBasin) {
    enter_scratch("qobs-duplicate");
    set_basin({1, 1});
    set_period(date_of(2005, 6, 1, 0, 0), date_of(2005, 6, 2, 0, 0));
    write_data(
        "title\n"
        "QOBS_1\n"
        "QOBS_2\n"
        "QOBS_1 2\n"      // characters 6 to 9 read "1 2": subbasin 12, read but not stored
        "QOBS_1\n"        // subbasin 1 again: its last column counts
        "####\n"
        "2005 6 1 0 0 1.5 2.5 3.5 4.5\n"
        "2005 6 2 0 0 10 20 30 40\n");
    console_capture_begin();
    read_observed_data();
    console_capture_end();
    ASSERT_EQ(IDAY, 2);
    EXPECT_EQ(QOBS_T(1, 1), 4.5f);
    EXPECT_EQ(QOBS_T(2, 1), 2.5f);
    EXPECT_EQ(QOBS_T(1, 2), 40.0f);
    EXPECT_EQ(QOBS_T(2, 2), 20.0f);
    EXPECT_EQ(QOBS_T(12, 1), 0.0f);
    EXPECT_EQ(RDT(1), 24.0f);
}

// Characters 6 to 9 of a column name pass over what gives no value, as blanks: a carriage return
// (a file of CR CR LF line ends), a tab or a comma after the number reads the number alone, and
// the file gives the discharges of the plain file.
TEST(ObservedData, ColumnNamesFollowedByWhatGivesNoValue) {
    const struct {
        const char* name;
        const char* after;     // after each column name
        const char* line_end;  // of every line
    } cases[] = {
        {"plain", "", "\n"},
        {"cr-cr-lf", "", "\r\r\n"},
        {"tab", "\t", "\n"},
        {"comma", ",", "\n"},
        {"blank-comma-tab", " ,\t", "\n"},
        {"tab-and-cr-lf", "\t", "\r\n"},
    };
    for (const auto& c : cases) {
        enter_scratch(std::string("qobs-name-end-") + c.name);
        set_basin({1, 1});
        set_period(date_of(2001, 1, 1, 0, 0), date_of(2001, 1, 1, 1, 0));
        const std::string e = c.line_end;
        write_data("title" + e + "QOBS_2" + c.after + e + "QOBS_1" + c.after + e + "####" + e + "2001 1 1 0 0 2.5 1.5" +
                   e + "2001 1 1 1 0 4.5 3.5" + e);
        console_capture_begin();
        read_observed_data();
        console_capture_end();
        ASSERT_EQ(IDAY, 2) << c.name;
        EXPECT_EQ(QOBS_T(1, 1), 1.5f) << c.name;
        EXPECT_EQ(QOBS_T(2, 1), 2.5f) << c.name;
        EXPECT_EQ(QOBS_T(1, 2), 3.5f) << c.name;
        EXPECT_EQ(QOBS_T(2, 2), 4.5f) << c.name;
    }
}

// Records before the start record need not be in order nor carry calendar dates: a 15-minute file
// whose hour repeated at the end of summer time goes back, with a record dated after the start and
// records dated 0 0 0 0 0, in month 13, on 31 September and at hour 24 among them, gives the steps
// of the same file without those records.
TEST(ObservedData, RecordsBeforeTheStartInAnyOrder) {
    const std::string head = "observed discharge\nQOBS_1\n####\n";
    const std::string period =
        "1980 9 30 23 45 9.0\n"
        "1980 10 1 0 0 1.5\n"  // start record
        "1980 10 1 0 15 2.5\n"
        "1980 10 1 0 30 3.5\n"
        "1980 10 1 0 45 4.5\n"
        "1980 10 1 1 0 5.5\n";  // end record
    const std::string going_back =
        "1980 9 30 1 30 9.0\n1980 9 30 1 45 9.0\n"  // summer time
        "1980 9 30 1 0 9.0\n1980 9 30 1 15 9.0\n1980 9 30 1 30 9.0\n1980 9 30 1 45 9.0\n"
        "1980 10 2 0 0 9.0\n"  // dated after the start
        "0 0 0 0 0 9.0\n1980 13 1 0 0 9.0\n1980 9 31 0 0 9.0\n1980 9 30 24 0 9.0\n"  // no calendar dates
        "1980 9 30 23 30 9.0\n";
    float step_hours[5] = {};
    for (const bool with_records : {false, true}) {
        const std::string label = with_records ? "with the records going back" : "without them";
        enter_scratch(with_records ? "qobs-any-order" : "qobs-in-order");
        set_basin({1});
        set_period(date_of(1980, 10, 1, 0, 0), date_of(1980, 10, 1, 1, 0));
        write_data(head + (with_records ? going_back : "") + period);
        console_capture_begin();
        read_observed_data();
        console_capture_end();
        ASSERT_EQ(IDAY, 5) << label;
        for (int ND = 1; ND <= 5; ++ND) {
            EXPECT_EQ(QOBS_T(1, ND), 0.5f + static_cast<float>(ND)) << label << " step " << ND;
            EXPECT_EQ(NYEAR(ND), 1980) << label;
            EXPECT_EQ(NMONTH(ND), 10) << label;
            EXPECT_EQ(NDAY(ND), 1) << label;
            EXPECT_EQ(NHOUR(ND) * 60 + NMINUTE(ND), (ND - 1) * 15) << label << " step " << ND;
            if (with_records) {
                EXPECT_EQ(RDT(ND), step_hours[ND - 1]) << label << " step " << ND;
            } else {
                step_hours[ND - 1] = RDT(ND);
                EXPECT_NEAR(RDT(ND), 0.25f, 1e-6f) << label << " step " << ND;
            }
        }
    }
}

TEST(ObservedData, NumberedFailures) {
    struct Case {
        const char* name;
        std::string text;  // empty: no data file
        int sim2;          // BASIN_SIM(2)
        int error;
        std::string console;  // literal text expected among the console lines
    };
    const std::string head = "title\nQOBS_1\n####\n";
    std::string thirty_three_columns = "title\n";
    for (int n = 0; n < 33; ++n) thirty_three_columns += "QOBS_1\n";
    thirty_three_columns += "####\n";
    const Case cases[] = {
        {"missing-file", "", 1, 4, "\n ERROR: could not find file QOBS_test.txt\n"},
        {"leading-blank", "title\n QOBS_1\n####\n", 0, 5, " ERROR: cannot read order of data in input file (Qobs)!\n"},
        {"lower-case", "title\nQobs_1\n####\n", 0, 5, " ERROR: cannot read order of data in input file (Qobs)!\n"},
        {"number-above-16", "title\nQOBS_17\n####\n", 0, 5,
         " ERROR: the column name \"QOBS_17\" in line 2 of \"input/QOBS_test.txt\" needs a subbasin number from 1 to 16"
         " in characters 6 to 9\n"},
        {"no-number", "title\nQOBS_x\n####\n", 0, 5, "QOBS_x"},
        {"simulated-without-column", head + "2001 1 1 0 0 1\n", 1, 5,
         " ERROR: no QOBS data for subbasin            2!\n program terminated\n\n\n"},
        {"no-start", head + "2000 12 31 23 0 1\n", 0, 6,
         " ERROR: cannot find start date!\n ERROR: \"input/QOBS_test.txt\" ends in line 4 without a record of the start"
         " date 2001-01-01 00:00 - check the file\n"},
        // hourly records, but the end minute is 30: the reading passes the end date at step 4 and
        // reads the whole file
        {"no-end", head + "2001 1 1 0 0 1\n2001 1 1 1 0 1\n2001 1 1 2 0 1\n2001 1 1 3 0 1\n2001 1 1 4 0 1\n", 0, 7,
         " ERROR: cannot find end date!\n ERROR: \"input/QOBS_test.txt\" holds no record of the end date 2001-01-01 02:30"
         " among its records from the start on: the reading passed that date at the record of step 4 (2001-01-01 03:00)"
         " in line 7 and went on to the end of the file in line 8 - check the end date\n"},
        // The file ends before the end date: the last record named.
        {"ends-before-the-end", head + "2001 1 1 0 0 1\n2001 1 1 1 0 1\n", 0, 7,
         " ERROR: cannot find end date!\n ERROR: \"input/QOBS_test.txt\" ends in line 5 after the record of step 2"
         " (2001-01-01 01:00) in line 5, before the record of the end date 2001-01-01 02:30 - check the file\n"},
        // Two columns named over records of one: the start record takes its line and the year of
        // the next, and the file ends there.
        {"more-columns-than-the-records-hold", "title\nQOBS_1\nQOBS_2\n####\n2001 1 1 0 0 1\n2001 1 1 1 0 1\n", 0, 7,
         " ERROR: cannot find end date!\n ERROR: \"input/QOBS_test.txt\" ends in line 6 after the record of step 1"
         " (2001-01-01 00:00) in lines 5 to 6, before the record of the end date 2001-01-01 02:30; its records were"
         " read as the column list lays them out, 7 values per record (the 5 date fields and 2 columns)"
         " - check the file\n"},
        // A record cut by the end of the file before the start record: the start date not found.
        {"cut-before-the-start", head + "2000 12 31 23 0 1\n2000 12 31 23 30\n", 0, 6,
         " ERROR: cannot find start date!\n ERROR: \"input/QOBS_test.txt\" ends inside a record in line 5, after 5 of its"
         " 6 values, without a record of the start date 2001-01-01 00:00 - check the file\n"},
        // A slash cuts a record short, refused like the end of the file inside it: before the start
        // record "a record" (error 6), in the period the record of its step (error 7), whose date is
        // not known yet: the step after the start record 2001-01-01 00:00.
        {"slash-before-the-start", head + "2000 12 31 23 0 /\n", 0, 6,
         " ERROR: cannot find start date!\n ERROR: a slash in line 4 of \"input/QOBS_test.txt\" cuts a record in line 4"
         " short after 5 of its 6 values - check the file\n"},
        {"slash-in-the-period", head + "2000 12 31 23 0 1\n2001 1 1 0 0 1\n2001 1 1 1 /\n", 0, 7,
         " ERROR: cannot find end date!\n ERROR: a slash in line 6 of \"input/QOBS_test.txt\" cuts the record of step 2"
         " (the step after 2001-01-01 00:00) in line 6 short after 4 of its 6 values - check the file\n"},
        {"slash-in-a-record-on-two-lines", head + "2001 1 1 0 0 1\n2001 1 1\n1 /\n", 0, 7,
         " ERROR: cannot find end date!\n ERROR: a slash in line 6 of \"input/QOBS_test.txt\" cuts the record of step 2"
         " (the step after 2001-01-01 00:00) in lines 5 to 6 short after 4 of its 6 values; its records were read as the"
         " column list lays them out, 6 values per record (the 5 date fields and 1 column) - check the file\n"},
        // Lines that end in a carriage return alone make the file one line, which holds no column list.
        {"carriage-return-line-ends", lone_returns(head + "2001 1 1 0 0 1\n2001 1 1 1 0 1\n2001 1 1 2 0 1\n"), 0, 5,
         " ERROR: cannot read order of data in input file (Qobs)!\n ERROR: line 1 of \"input/QOBS_test.txt\": the lines"
         " end in a carriage return alone, without a line feed; the program takes LF or CR LF line ends - check the"
         " file\n"},
        // More than 32 columns: the line of the 33rd (title in line 1, columns from line 2 on).
        {"33-columns", thirty_three_columns, 0, 5,
         " ERROR: \"input/QOBS_test.txt\" lists more than 32 QOBS_ columns: the 33rd stands in line 34\n"},
        // Hourly records over two lines each end after step 2 (lines 6 to 7) at line 8, a blank line.
        {"spread-records-end-before-the-end", head + "2001 1 1 0 0\n1\n2001 1 1 1\n0 1\n\n", 0, 7,
         " ERROR: cannot find end date!\n ERROR: \"input/QOBS_test.txt\" ends in line 8 after the record of step 2"
         " (2001-01-01 01:00) in lines 6 to 7, before the record of the end date 2001-01-01 02:30; its records were"
         " read as the column list lays them out, 6 values per record (the 5 date fields and 1 column)"
         " - check the file\n"},
    };
    for (const Case& c : cases) {
        enter_scratch(std::string("qobs-fail-") + c.name);
        set_basin({1, 1});
        BASIN_SIM(2) = c.sim2;
        set_period(date_of(2001, 1, 1, 0, 0), date_of(2001, 1, 1, 2, 30));
        DATAFILE = "QOBS_test.txt";
        if (!c.text.empty()) write_data(c.text);
        EXPECT_STOPS(read_observed_data(), literal(c.console)) << c.name;
        EXPECT_EQ(logged_error_number(), c.error) << c.name;
    }
}

// A value that is not a number stops the reading with one line of its own, right after the line of
// the part being read, naming the value, the record (in the period by its step), the line and the
// file; no error number is set, whether the start and end dates are in the file or not (the
// errors 6 and 7 are those of a date not found).
TEST(ObservedData, AValueThatIsNoNumberStopsWithoutAnErrorNumber) {
    const std::string head = "title\nQOBS_1\n####\n";
    const struct {
        const char* name;
        std::string text;
        std::string console;
    } cases[] = {
        {"letter-in-the-period", head + "2000 12 31 23 0 1\n2001 1 1 0 0 1\n2001 1 1 1 0 abc\n2001 1 1 2 30 1\n",
         " read data...\n ERROR: value 6 of the record of step 2 (the step after 2001-01-01 00:00) in line 6 of"
         " \"input/QOBS_test.txt\": 'abc' cannot be read as a number\n"},
        {"letter-before-the-start", head + "2000 12 31 23 x 1\n2001 1 1 0 0 1\n2001 1 1 2 30 1\n",
         " find start date...\n ERROR: value 5 of a record in line 4 of \"input/QOBS_test.txt\": 'x' cannot be read as"
         " a number\n"},
        {"letter-in-a-value-before-the-start", head + "2000 12 31 0 0 abc\n2001 1 1 0 0 1\n2001 1 1 2 30 1\n",
         " find start date...\n ERROR: value 6 of a record in line 4 of \"input/QOBS_test.txt\": 'abc' cannot be read"
         " as a number\n"},
        {"letter-in-the-start-record", head + "2001 1 1 0 0 abc\n2001 1 1 2 30 1\n",
         " find start date...\n ERROR: value 6 of a record in line 4 of \"input/QOBS_test.txt\": 'abc' cannot be read"
         " as a number\n"},
    };
    for (const auto& c : cases) {
        enter_scratch(std::string("qobs-no-number-") + c.name);
        set_basin({1});
        set_period(date_of(2001, 1, 1, 0, 0), date_of(2001, 1, 1, 2, 30));
        write_data(c.text);
        EXPECT_STOPS(read_observed_data(), literal(c.console)) << c.name;
        EXPECT_EQ(logged_error_number(), -1) << c.name;
    }
}

// A start date that is also the end date gives a period of one step: its record alone, a day long,
// with the day number of its date (1 January is day 11), the records around it not read.
TEST(ObservedData, APeriodOfOneStep) {
    enter_scratch("qobs-one-step");
    set_basin({1});
    set_period(date_of(2000, 1, 1, 0, 0), date_of(2000, 1, 1, 0, 0));
    write_data("title\nQOBS_1\n####\n1999 12 31 0 0 7\n2000 1 1 0 0 1.25\n2000 1 2 0 0 x\n");
    console_capture_begin();
    read_observed_data();
    console_capture_end();
    EXPECT_EQ(IDAY, 1);
    EXPECT_EQ(QOBS_T(1, 1), 1.25f);
    EXPECT_EQ(RDT(1), 24.0f);
    EXPECT_EQ(JDAY(1), 11);
}

TEST(ObservedData, RefusalsWithoutErrorNumber) {
    std::string long_file = "title\nQOBS_1\n####\n";
    for (const RecordDate& d : dates_every(date_of(2000, 1, 1, 0, 0), 50001, 60)) long_file += text_record(d, {1.0f});
    struct Case {
        const char* name;
        std::string text;
        RecordDate end;
        std::string message;
        int error;
    };
    const RecordDate end = date_of(2000, 1, 1, 2, 0);
    const Case cases[] = {
        {"list-not-closed", "title\nQOBS_1\n", end, "####", -1},
        // A step length of 0 or less names both records, their lines and the file; records over
        // two lines with the layout of the column list. 01:00 to 00:30 is -1 hour + 30 sixtieths.
        {"date-repeated", "title\nQOBS_1\n####\n2000 1 1 0 0 1\n2000 1 1 1 0 1\n2000 1 1 1 0 1\n2000 1 1 2 0 1\n", end,
         " ERROR: the step length from the record of step 2 (2000-01-01 01:00) in line 5 to the record of step 3"
         " (2000-01-01 01:00) in line 6 of \"input/QOBS_test.txt\" is not above 0 (0 hours)\n program terminated\n",
         -1},
        {"date-going-back-on-two-lines",
         "title\nQOBS_1\n####\n2000 1 1 0 0 1\n2000 1 1 1\n0 1\n2000 1 1 0\n30 1\n2000 1 1 2 0 1\n", end,
         " ERROR: the step length from the record of step 2 (2000-01-01 01:00) in lines 5 to 6 to the record of step 3"
         " (2000-01-01 00:30) in lines 7 to 8 of \"input/QOBS_test.txt\" is not above 0 (" +
             shortest(-1.0f + 30.0f * 0.016666668f) +
             " hours); its records were read as the column list lays them out, 6 values per record (the 5 date fields"
             " and 1 column)\n program terminated\n",
         -1},
        // A month or an hour that indexes no table names the record.
        {"month-13", "title\nQOBS_1\n####\n2000 1 1 0 0 1\n2000 13 1 0 0 1\n2000 1 1 2 0 1\n", end,
         " ERROR: the record of step 2 (2000-13-01 00:00) in line 5 of \"input/QOBS_test.txt\" carries the month 13,"
         " outside the months 1 to 12 of the monthly tables\n program terminated\n",
         -1},
        {"hour-24-over-two-lines", "title\nQOBS_1\n####\n2000 1 1 0 0 1\n2000 1 1 24\n0 1\n2000 1 1 2 0 1\n", end,
         " ERROR: the record of step 2 (2000-01-01 24:00) in lines 5 to 6 of \"input/QOBS_test.txt\" carries the hour"
         " 24, outside the hours 0 to 23 of the radiation table; its records were read as the column list lays them"
         " out, 6 values per record (the 5 date fields and 1 column)\n program terminated\n",
         -1},
        {"over-50000-steps", long_file, add_minutes(date_of(2000, 1, 1, 0, 0), 50000L * 60), "more than 50000", -1},
    };
    for (const Case& c : cases) {
        enter_scratch(std::string("qobs-refuse-") + c.name);
        set_basin({1});
        set_period(date_of(2000, 1, 1, 0, 0), c.end);
        write_data(c.text);
        EXPECT_STOPS(read_observed_data(), literal(c.message)) << c.name;
        EXPECT_EQ(logged_error_number(), c.error) << c.name;
    }
}

// The time axis takes what its formulas compute: a year that goes back counts as the following
// year, a day that is no calendar day is the day its formula gives, a minute 60 is an hour on. The
// period ends at the first record of the end date (here one also carried by a later record), and a
// period whose end date lies before its start date is read to its end record.
TEST(ObservedData, DatesThatAreNoCalendarDates) {
    struct Case {
        const char* name;
        RecordDate start, end;
        std::string records;
        std::vector<float> rdt;  // of every step, by the formulas of the time axis
    };
    const Case cases[] = {
        // 31 November of the leap year 1980 is day (3055 x 13) / 100 - 2 + 1 + 31 - 91 = 336, the
        // day after 30 November (335).
        {"november-31", date_of(1980, 11, 29, 0, 0), date_of(1980, 12, 2, 0, 0),
         "1980 11 29 0 0 1\n1980 11 30 0 0 2\n1980 11 31 0 0 3\n1980 12 2 0 0 4\n", {24.0f, 24.0f, 24.0f, 24.0f}},
        // 29 February of the common year 1900 is day (3055 x 4) / 100 + 29 - 91 = 60, the day of
        // 1 March; 2 March is (3055 x 5) / 100 - 2 + 2 - 91 = 61.
        {"29-february-of-1900", date_of(1900, 2, 28, 0, 0), date_of(1900, 3, 2, 0, 0),
         "1900 2 28 0 0 1\n1900 2 29 0 0 2\n1900 3 2 0 0 3\n", {24.0f, 24.0f, 24.0f}},
        {"minute-60-over-two-lines", date_of(2001, 1, 1, 0, 0), date_of(2001, 1, 1, 3, 0),
         "2001 1 1 0 0 1\n2001 1 1 0\n60 2\n2001 1 1 3 0 3\n",
         {60.0f * 0.016666668f, 3.0f + -60.0f * 0.016666668f, 3.0f + -60.0f * 0.016666668f}},
        {"start-typed-as-november-31", date_of(1980, 11, 31, 0, 0), date_of(1980, 12, 3, 0, 0),
         "1980 11 30 0 0 9\n1980 11 31 0 0 1\n1980 12 2 0 0 2\n1980 12 3 0 0 3\n", {24.0f, 24.0f, 24.0f}},
        // 2001-12-31 12:00 to 2000-01-01: day 1 + 365 after day 365, less 12 hours; then the 366 days
        // of 2000 and the 365 of 2001.
        {"end-before-the-start", date_of(2001, 12, 31, 12, 0), date_of(2000, 1, 1, 0, 0),
         "2001 12 31 12 0 1\n2000 1 1 0 0 2\n", {12.0f, 12.0f}},
        {"year-going-back", date_of(2001, 12, 31, 12, 0), date_of(2002, 1, 1, 0, 0),
         "2001 12 31 12 0 1\n2000 1 1 0 0 2\n2001 1 1 0 0 3\n2002 1 1 0 0 4\n", {12.0f, 8784.0f, 8760.0f, 8760.0f}},
        // Daily records 2000-01-01, 2000-12-31, 1999-12-31, 2000-01-01, 2000-01-02: the end date
        // 2000-01-01 at step 4 ends a period that starts at 2000-12-31; 1999 counts as 2001.
        {"end-date-repeated", date_of(2000, 12, 31, 0, 0), date_of(2000, 1, 1, 0, 0),
         "2000 1 1 0 0 9\n2000 12 31 0 0 1\n1999 12 31 0 0 2\n2000 1 1 0 0 3\n2000 1 2 0 0 9\n2000 1 1 0 0 9\n",
         {8760.0f, 24.0f, 24.0f}},
    };
    for (const Case& c : cases) {
        enter_scratch(std::string("qobs-calendar-") + c.name);
        set_basin({1});
        set_period(c.start, c.end);
        write_data("title\nQOBS_1\n####\n" + c.records);
        console_capture_begin();
        read_observed_data();
        console_capture_end();
        ASSERT_EQ(IDAY, static_cast<int>(c.rdt.size())) << c.name;
        for (int ND = 1; ND <= IDAY; ++ND) {
            EXPECT_EQ(RDT(ND), c.rdt[static_cast<std::size_t>(ND - 1)]) << c.name << " step " << ND;
            EXPECT_EQ(QOBS_T(1, ND), static_cast<float>(ND)) << c.name << " step " << ND;
        }
    }
}
