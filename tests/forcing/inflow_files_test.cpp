// QSim discharge file and additional-inflow file: layout, one record per step, the tables, the
// treatment of negative values and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "forcing/addflux_file.hpp"
#include "forcing/qsim_file.hpp"
#include "forcing_support.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// Three subbasins of 2, 1 and 2 zones (NZ 1..5); four hourly steps from 2000-10-01 00:00.
void prepare(const std::string& name) {
    enter_scratch(name);
    set_basin({2, 1, 2});
    const auto steps = dates_every(date_of(2000, 10, 1, 0, 0), 4, 60);
    set_period(steps.front(), steps.back());
    set_time_axis(steps);
    DATAFILE = "QOBS_test.txt";
    ADDFLUXFILE = "addflux.txt";
    QSIMINFLOW.fill(9.0f);
    QADDINFLOW.fill(9.0f);
}

const std::string QSIM_HEAD = "simulated discharge\n1 2\n2 3\n3 0\nYYYY MM DD hh mm Q1 Q2 Q3\n(m3/s)\n";
const std::string ADD_HEAD = "additional inflows\nheader\n0 0\n3 4\n1 2\nYYYY MM DD hh mm A1 A2 A3\n(m3/s)\n";

// Records of the four steps (and one before, one after).
const std::string RECORDS =
    "2000 9 30 23 0 7 7 7\n"
    "2000 10 1 0 0 1.5 -5.0 2.5 8 8\n"   // start record; surplus values ignored
    "2000 10 1 1 0 1.25\n"              // values continue on the next line
    "-1.0 0.5 8\n"
    "2000 10 1 2 0 0 -999 3\n"
    "2000 10 1 3 0 4 5 6\n"            // end record
    "2000 10 1 4 0 x x x\n";

}  // namespace

TEST(InflowFiles, QsimFileNameLayoutAndValuesAsRead) {
    prepare("qsim");
    BASIN_SIM(2) = 0;
    write_file("input/QSim_test.txt", QSIM_HEAD + RECORDS);
    console_capture_begin();
    read_qsim_file();
    const std::string out = console_capture_end();
    EXPECT_EQ(out,
              "\n\n\n %%%%%%%%%%%%%%% read qsim %%%%%%%%%%%%%%%\n read NB and ToNZ_QSIM...\n find start date...\n"
              " read data...\n");
    const float expected[3][4] = {{1.5f, 1.25f, 0.0f, 4.0f}, {-5.0f, -1.0f, -999.0f, 5.0f}, {2.5f, 0.5f, 3.0f, 6.0f}};
    for (int j = 1; j <= 3; ++j) {
        for (int t = 1; t <= 4; ++t) {
            const float e = expected[j - 1][t - 1];
            if (std::isnan(e)) {
                EXPECT_TRUE(std::isnan(QSIMINFLOW(j, t)));
            } else {
                EXPECT_EQ(QSIMINFLOW(j, t), e) << j << " " << t;
            }
        }
        EXPECT_EQ(QSIMINFLOW(j, 5), 0.0f);  // the table is cleared before reading
    }
    EXPECT_EQ(QSIMINFLOW(4, 1), 0.0f);
    EXPECT_EQ(NB_TRANS(2), 2);
    EXPECT_EQ(TONZ_QSIM(2), 3);

    // A data-file name of four characters or fewer gives the name "QSim".
    DATAFILE = "QOBS";
    write_file("input/QSim", QSIM_HEAD + RECORDS);
    QSIMINFLOW.fill(9.0f);
    console_capture_begin();
    read_qsim_file();
    console_capture_end();
    EXPECT_EQ(QSIMINFLOW(3, 4), 6.0f);
}

TEST(InflowFiles, AdditionalInflowsAreNeverNegative) {
    prepare("addflux");
    write_file("input/addflux.txt", ADD_HEAD + RECORDS);
    console_capture_begin();
    read_addflux_file();
    const std::string out = console_capture_end();
    EXPECT_EQ(out,
              "\n\n\n %%%%%%%%%%%%%%% read ADDFLUXFILE %%%%%%%%%%%%%%%\n read NB and ToNZ_qadd...\n find start date...\n"
              " read data...\n");
    const float expected[3][4] = {{1.5f, 1.25f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f, 5.0f}, {2.5f, 0.5f, 3.0f, 6.0f}};
    for (int j = 1; j <= 3; ++j) {
        for (int t = 1; t <= 4; ++t) EXPECT_EQ(QADDINFLOW(j, t), expected[j - 1][t - 1]) << j << " " << t;
        EXPECT_EQ(QADDINFLOW(j, 5), 0.0f);
    }
    EXPECT_EQ(TONB_QADD(1), 0);
    EXPECT_EQ(TONZ_QADD(1), 0);
    EXPECT_EQ(TONB_QADD(2), 3);
    EXPECT_EQ(TONZ_QADD(2), 4);
    EXPECT_EQ(TONB_QADD(3), 1);
    EXPECT_EQ(TONZ_QADD(3), 2);
}

// The subbasin of a series need not hold the zone named: the series enters the zone of the named
// subbasin that has the index of the named zone within its own subbasin. Three subbasins of 2, 1
// and 2 zones: zone 5 is zone 2 of subbasin 3, zone 3 zone 1 of subbasin 2, zone 4 zone 1 of
// subbasin 3. The file is taken and its targets kept as read; the routing adds each series into
// (subbasin, index).
TEST(InflowFiles, AdditionalInflowIntoAZoneOfTheNamedSubbasin) {
    prepare("addflux-other-subbasin");
    write_file("input/addflux.txt", "t\nh\n1 5\n3 3\n2 4\nh\nh\n" + RECORDS);
    console_capture_begin();
    read_addflux_file();
    console_capture_end();
    const int targets[3][2] = {{1, 5}, {3, 3}, {2, 4}};
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(TONB_QADD(j), targets[j - 1][0]) << j;
        EXPECT_EQ(TONZ_QADD(j), targets[j - 1][1]) << j;
    }
    EXPECT_EQ(QADDINFLOW(3, 4), 6.0f);
}

// Records before the start record need not be in order (one dated after the start, dates going
// back) nor carry calendar dates (NUL bytes read as numbers, a month 13, 31 September): both files
// give the tables of the same file without them.
TEST(InflowFiles, RecordsBeforeTheStartInAnyOrder) {
    const std::string any_order = "2000 10 1 1 0 7 7 7\n2000 9 30 23 0 7 7 7\n0 0 0 0 0 7 7 7\n2000 13 1 0 0 7 7 7\n"
                                  "2000 9 31 0 0 7 7 7\n2000 9 30 22 0 7 7 7\n";
    for (const bool qsim : {true, false}) {
        Array2<float>& table = qsim ? QSIMINFLOW : QADDINFLOW;
        const std::string path = qsim ? "input/QSim_test.txt" : "input/addflux.txt";
        const std::string head = qsim ? QSIM_HEAD : ADD_HEAD;
        float plain[3][4] = {};
        for (const bool with_records : {false, true}) {
            prepare(std::string("inflow-any-order-") + (qsim ? "qsim-" : "add-") + (with_records ? "with" : "without"));
            write_file(path, head + (with_records ? any_order : "") + RECORDS);
            console_capture_begin();
            qsim ? read_qsim_file() : read_addflux_file();
            console_capture_end();
            for (int j = 1; j <= 3; ++j) {
                for (int t = 1; t <= 4; ++t) {
                    if (with_records) {
                        EXPECT_EQ(table(j, t), plain[j - 1][t - 1]) << path << " " << j << " " << t;
                    } else {
                        plain[j - 1][t - 1] = table(j, t);
                    }
                }
            }
        }
        EXPECT_EQ(plain[2][3], 6.0f) << path;  // the end record as read
    }
}

TEST(InflowFiles, RefusedFiles) {
    const std::string pad_add = std::string(50 - 11, ' ');
    const std::string pad_qsim = std::string(50 - 13, ' ');
    std::string ends_early = RECORDS.substr(0, RECORDS.find("2000 10 1 3 0"));
    std::string wrong_date = RECORDS;
    wrong_date.replace(wrong_date.find("2000 10 1 2 0"), 13, "2000 10 1 2 5");
    // A record of the period dated 02:60 (no calendar date) in place of the step's 02:00: named
    // with its file and line, as any other date.
    std::string minute_60 = RECORDS;
    minute_60.replace(minute_60.find("2000 10 1 2 0"), 13, "2000 10 1 2 60");
    const std::string minute_60_fields = " carries the date 2000-10-01 02:60\n";
    std::string wrong_date_on_two_lines = RECORDS;
    wrong_date_on_two_lines.replace(wrong_date_on_two_lines.find("2000 10 1 1 0"), 13, "2000 10 1 1 5");
    std::string after_start_only = "2000 10 1 1 0 1 2 3\n2000 10 1 2 0 1 2 3\n";
    std::string slash_in_step_3 = RECORDS;
    slash_in_step_3.replace(slash_in_step_3.find("2000 10 1 2 0 0 -999 3"), 22, "2000 10 1 2 0 0 / 3");
    struct Case {
        const char* name;
        bool qsim;
        std::string text;  // empty: no file; "<empty>": a file without any line; "<folder>": a folder
        std::string console;
    };
    const Case cases[] = {
        {"qsim-missing", true, "", "\n ERROR: could not find file QSim_test.txt" + pad_qsim + "\n"},
        {"qsim-no-start", true, QSIM_HEAD + after_start_only,
         " ERROR: cannot find start date!\n ERROR: \"input/QSim_test.txt\" ends in line 8 without a record of the start"
         " date 2000-10-01 00:00 - check the file\n"},
        // Head of 6 lines, a record before the start (line 7), steps 1 to 3 in lines 8 to 11.
        {"qsim-ends-early", true, QSIM_HEAD + ends_early,
         " ERROR: cannot find end date!\n ERROR: \"input/QSim_test.txt\" ends in line 11 after the record of step 3"
         " (2000-10-01 02:00) in line 11, before the record of step 4 (2000-10-01 03:00) - check the file\n"},
        // A record cut by the end of the file, one wording in the period and before the start, and
        // a slash: each names the file and the line, under the one headline of a file without the
        // start record, or without the record of the last step, however the file ends.
        {"qsim-cut-inside-the-period", true, QSIM_HEAD + ends_early + "2000 10 1 3 0 4",
         " ERROR: cannot find end date!\n ERROR: \"input/QSim_test.txt\" ends inside the"
         " record of step 4 (2000-10-01 03:00) in line 12, after 6 of its 8 values - check the file\n"},
        {"add-cut-before-the-start", false, ADD_HEAD + "2000 9 30 23 0 7\n",
         " ERROR finding start date in addflux.txt" + pad_add + "\n ERROR: \"input/addflux.txt\" ends inside a record in"
         " line 8, after 6 of its 8 values, without a record of the start date 2000-10-01 00:00 - check the file\n"},
        {"qsim-cut-before-the-start", true, QSIM_HEAD + "2000 9 30 23 0 7\n",
         " ERROR: cannot find start date!\n ERROR: \"input/QSim_test.txt\" ends inside a record in line 7, after 6 of its"
         " 8 values, without a record of the start date 2000-10-01 00:00 - check the file\n"},
        {"qsim-slash-before-the-start", true, QSIM_HEAD + "2000 9 30 23 0 7 / 7\n" + RECORDS,
         " ERROR: cannot find start date!\n ERROR: a slash in line 7 of \"input/QSim_test.txt\" cuts a record in line 7"
         " short after 6 of its 8 values - check the file\n"},
        {"add-slash-before-the-start", false, ADD_HEAD + "2000 9 30 23 0 7 / 7\n" + RECORDS,
         " ERROR finding start date in addflux.txt" + pad_add + "\n ERROR: a slash in line 8 of \"input/addflux.txt\" cuts"
         " a record in line 8 short after 6 of its 8 values - check the file\n"},
        {"add-cut-inside-the-period", false, ADD_HEAD + ends_early + "2000 10 1 3 0 4",
         " ERROR finding end date in addflux.txt" + pad_add + "\n ERROR: \"input/addflux.txt\" ends inside the"
         " record of step 4 (2000-10-01 03:00) in line 13, after 6 of its 8 values - check the file\n"},
        // Step 2 stands on two lines (9 and 10): named with them and the layout of the records.
        {"qsim-ends-after-a-record-on-two-lines", true, QSIM_HEAD + RECORDS.substr(0, RECORDS.find("2000 10 1 2 0")),
         " ERROR: cannot find end date!\n ERROR: \"input/QSim_test.txt\" ends in line 10 after the record of step 2"
         " (2000-10-01 01:00) in lines 9 to 10, before the record of step 3 (2000-10-01 02:00); its records were read as"
         " the subbasins of the basin lay them out, 8 values per record (the 5 date fields and 3 subbasins) - check the"
         " file\n"},
        {"add-wrong-date-on-two-lines", false, ADD_HEAD + wrong_date_on_two_lines,
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: the record of step 2 (2000-10-01 01:00) in lines 10 to 11"
         " of \"input/addflux.txt\" carries the date 2000-10-01 01:05; its records were read as the subbasins of the basin"
         " lay them out, 8 values per record (the 5 date fields and 3 subbasins)\n"},
        {"add-slash-in-the-period", false, ADD_HEAD + slash_in_step_3,
         " ERROR finding end date in addflux.txt" + pad_add + "\n ERROR: a slash in line 12 of \"input/addflux.txt\" cuts"
         " the record of step 3 (2000-10-01 02:00) in line 12 short after 6 of its 8 values - check the file\n"},
        {"qsim-slash-in-the-period", true, QSIM_HEAD + slash_in_step_3,
         " ERROR: cannot find end date!\n ERROR: a slash in line 11 of \"input/QSim_test.txt\" cuts the record of step 3"
         " (2000-10-01 02:00) in line 11 short after 6 of its 8 values - check the file\n"},
        {"qsim-wrong-date", true, QSIM_HEAD + wrong_date,
         " ERROR: the record of step 3 (2000-10-01 02:00) in line 11 of \"input/QSim_test.txt\" carries the date"
         " 2000-10-01 02:05\n"},
        {"qsim-no-calendar-date-in-the-period", true, QSIM_HEAD + minute_60,
         " ERROR: QSim_test.txt must hold one record per time step with its date\n ERROR: the record of step 3 (2000-10-01"
         " 02:00) in line 11 of \"input/QSim_test.txt\"" + minute_60_fields},
        {"add-no-calendar-date-in-the-period", false, ADD_HEAD + minute_60,
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: the record of step 3 (2000-10-01 02:00) in line 12 of "
         "\"input/addflux.txt\"" + minute_60_fields},
        {"qsim-header-ends", true, "title\n1 2\n", "ends within its header lines"},
        // Lines that end in a carriage return alone make the file one line, refused as such with
        // the other faults of the head lines.
        {"qsim-carriage-return-line-ends", true, lone_returns(QSIM_HEAD + RECORDS),
         "ERROR: line 1 of \"input/QSim_test.txt\": the lines end in a carriage return alone, without a line feed; the"
         " program takes LF or CR LF line ends - check the file\n"},
        {"add-carriage-return-line-ends", false, lone_returns(ADD_HEAD + RECORDS),
         "ERROR: line 1 of \"input/addflux.txt\": the lines end in a carriage return alone, without a line feed; the"
         " program takes LF or CR LF line ends - check the file\n"},
        {"add-missing", false, "", "\n ERROR: could not find file addflux.txt" + pad_add + "\n"},
        {"add-empty", false, "<empty>", "ERROR: \"input/addflux.txt\" is empty\n"},
        {"add-folder", false, "<folder>",
         "\n ERROR: could not find file addflux.txt" + pad_add + "\n ERROR: \"input/addflux.txt\" is a folder, not a file\n"},
        {"qsim-empty", true, "<empty>", "ERROR: \"input/QSim_test.txt\" is empty\n"},
        {"qsim-folder", true, "<folder>",
         "\n ERROR: could not find file QSim_test.txt" + pad_qsim + "\n ERROR: \"input/QSim_test.txt\" is a folder, not a file\n"},
        {"add-no-start", false, ADD_HEAD + after_start_only,
         " ERROR finding start date in addflux.txt" + pad_add + "\n ERROR: \"input/addflux.txt\" ends in line 9 without a"
         " record of the start date 2000-10-01 00:00 - check the file\n"},
        {"add-ends-early", false, ADD_HEAD + ends_early, " ERROR finding end date in addflux.txt" + pad_add + "\n"},
        // A value that is not a number: a record that cannot be read, named by its value, its step
        // where it has one (a record of the period), its line and its file; a value of a head line
        // likewise.
        {"add-letter-before-the-start", false, ADD_HEAD + "2000 9 30 23 0 1 b 2\n" + RECORDS,
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: value 7 of a record in line 8 of \"input/addflux.txt\":"
         " 'b' cannot be read as a number\n"},
        // The start record is the record of step 1, as for a value above the largest inflow.
        {"add-letter-in-the-start-record", false, ADD_HEAD + "2000 10 1 0 0 1 b 2\n",
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: value 7 of the record of step 1 (2000-10-01 00:00) in"
         " line 8 of \"input/addflux.txt\": 'b' cannot be read as a number\n"},
        {"add-nan-in-the-start-record", false, ADD_HEAD + "2000 10 1 0 0 nan 2 3\n",
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: value 6 of the record of step 1 (2000-10-01 00:00) in"
         " line 8 of \"input/addflux.txt\": 'nan' is not a finite number"},
        {"qsim-letter-in-the-period", true, QSIM_HEAD + "2000 10 1 0 0 1 2 3\n2000 10 1 1 0 1 abc 2\n",
         " ERROR: cannot read a record of QSim_test.txt" + pad_qsim + "\n ERROR: value 7 of the record of step 2"
         " (2000-10-01 01:00) in line 8 of \"input/QSim_test.txt\": 'abc' cannot be read as a number\n"},
        {"add-letter-in-the-period-on-a-second-line", false, ADD_HEAD + "2000 10 1 0 0 1 2 3\n2000 10 1 1 0 1\n2 x\n",
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: value 8 of the record of step 2 (2000-10-01 01:00) in"
         " line 10 of \"input/addflux.txt\": 'x' cannot be read as a number\n"},
        {"qsim-letter-in-a-head-line", true, "simulated discharge\n1 2\n2 x\n3 0\nh\nh\n" + RECORDS,
         " ERROR: cannot read a record of QSim_test.txt" + pad_qsim + "\n ERROR: value 2 of the head line in line 3 of"
         " \"input/QSim_test.txt\": 'x' cannot be read as a number\n"},
        {"add-wrong-date", false, ADD_HEAD + wrong_date, "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: the record of step 3"},
        // A receiving zone outside the basin, or a subbasin without a zone of the index that the
        // named zone has in its own subbasin: the inflow would be lost or land outside the routing.
        {"add-zone-not-in-basin", false, "t\nh\n0 0\n3 6\n0 0\nh\nh\n" + RECORDS,
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: series 2 in line 4 of \"input/addflux.txt\" names subbasin"
         " 3 and zone 6; the zone must be 0 or a zone of the basin (1..5)\n"},
        {"add-zone-index-beyond-the-subbasin", false, "t\nh\n0 0\n2 5\n0 0\nh\nh\n" + RECORDS,
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: series 2 in line 4 of \"input/addflux.txt\" names subbasin"
         " 2 and zone 5; the series enters zone 2 of subbasin 2 (the index of zone 5 within its subbasin), and"
         " subbasin 2 has 1 zone\n"},
        {"add-subbasin-0", false, "t\nh\n0 4\n0 0\n0 0\nh\nh\n" + RECORDS,
         "\n ERROR reading addflux.txt" + pad_add + "\n ERROR: series 1 in line 3 of \"input/addflux.txt\" names subbasin"
         " 0 and zone 4; the subbasin must be a subbasin of the basin (1..3)\n"},
        {"add-subbasin-beyond-the-basin", false, "t\nh\n0 0\n0 0\n17 1\nh\nh\n" + RECORDS,
         "series 3 in line 5 of \"input/addflux.txt\" names subbasin 17 and zone 1; the subbasin must be a subbasin"
         " of the basin (1..3)\n"},
        {"add-subbasin-far-below", false, "t\nh\n-2000000 1\n0 0\n0 0\nh\nh\n" + RECORDS,
         "names subbasin -2000000 and zone 1; the subbasin must be a subbasin of the basin (1..3)\n"},
        {"qsim-nan", true, QSIM_HEAD + "2000 10 1 0 0 1 nan 2\n", "'nan' is not a finite number"},
        {"qsim-beyond-32-bits", true, QSIM_HEAD + "2000 10 1 0 0 1 2 -1e39\n",
         "value 8 of the record of step 1 (2000-10-01 00:00) in line 7 of \"input/QSim_test.txt\": '-1e39' is not a"
         " finite number within the range of"
         " its value"},
        {"add-infinity", false, ADD_HEAD + "2000 10 1 0 0 1 2 3\n2000 10 1 1 0 1 inf 2\n",
         "'inf' is not a finite number"},
        {"add-negative-zone", false, "t\nh\n0 -1\n0 0\n0 0\nh\nh\n" + RECORDS, "series 1 in line 3 of \"input/addflux.txt\" names subbasin 0 and zone -1"},
    };
    for (const Case& c : cases) {
        prepare(std::string("inflow-") + c.name);
        const std::string path = c.qsim ? "input/QSim_test.txt" : "input/addflux.txt";
        if (c.text == "<folder>") {
            std::filesystem::create_directories(path);
        } else if (!c.text.empty()) {
            write_file(path, c.text == "<empty>" ? "" : c.text);
        }
        if (c.qsim) {
            EXPECT_STOPS(read_qsim_file(), literal(c.console)) << c.name;
        } else {
            EXPECT_STOPS(read_addflux_file(), literal(c.console)) << c.name;
        }
        EXPECT_EQ(logged_error_number(), -1) << c.name;
    }
}

// An inflow above the largest the routing and the statistics carry as finite values (1e15 m3/s)
// is refused naming the line that holds it and its position in the record, also on the
// continuation line of a record, and in both inflow files; a QSim discharge, added unchanged when
// negative, is refused below -1e15 m3/s as well.
TEST(InflowFiles, InflowAboveTheLargestIsRefusedNamingLineAndValue) {
    const std::string pad_add = std::string(50 - 11, ' ');
    const std::string beyond = " is above 1e+15 m3/s, the largest inflow the routing and the statistics carry as finite values\n";
    const std::string below = " is below -1e+15 m3/s, the lowest inflow the routing and the statistics carry as finite values\n";
    const std::string qsim_too_large = " ERROR: QSim_test.txt holds a discharge that is too large\n";
    struct Case {
        const char* name;
        bool qsim;
        std::string records;
        std::string console;
    };
    const Case cases[] = {
        {"add-missing-marker", false, "2000 10 1 0 0 1 2 3\n2000 10 1 1 0 1 1e20 2\n",
         "\n ERROR reading addflux.txt" + pad_add +
             "\n ERROR: value 7 of the record of step 2 (2000-10-01 01:00) in line 9 of \"input/addflux.txt\": 1e+20" + beyond},
        {"add-just-above", false, "2000 10 1 0 0 1 2\n3\n2000 10 1 1 0 1 2\n1.0000001e15\n",
         "\n ERROR reading addflux.txt" + pad_add +
             "\n ERROR: value 8 of the record of step 2 (2000-10-01 01:00) in line 11 of \"input/addflux.txt\": 1.0000001e+15" + beyond},
        {"qsim-in-the-end-record", true, "2000 10 1 0 0 1 2 3\n2000 10 1 1 0 1 2 3\n2000 10 1 2 0 1 2 3\n2000 10 1 3 0 4 5 2e15\n",
         qsim_too_large + " ERROR: value 8 of the record of step 4 (2000-10-01 03:00) in line 10 of \"input/QSim_test.txt\": 2e+15" + beyond},
        {"qsim-negative-missing-marker", true, "2000 10 1 0 0 1 2 3\n2000 10 1 1 0 1 -1e20 2\n",
         qsim_too_large + " ERROR: value 7 of the record of step 2 (2000-10-01 01:00) in line 8 of \"input/QSim_test.txt\": -1e+20" + below},
        {"qsim-just-below", true, "2000 10 1 0 0 1 2\n-1.0000001e15\n",
         qsim_too_large + " ERROR: value 8 of the record of step 1 (2000-10-01 00:00) in line 8 of \"input/QSim_test.txt\": -1.0000001e+15" + below},
    };
    for (const Case& c : cases) {
        prepare(std::string("inflow-") + c.name);
        if (c.qsim) {
            write_file("input/QSim_test.txt", QSIM_HEAD + c.records);
            EXPECT_STOPS(read_qsim_file(), literal(c.console)) << c.name;
        } else {
            write_file("input/addflux.txt", ADD_HEAD + c.records);
            EXPECT_STOPS(read_addflux_file(), literal(c.console)) << c.name;
        }
    }
}

// The largest inflow itself is kept, and a QSim discharge of -1e15 m3/s; a negative additional
// inflow of any size is no inflow (stored as 0); records outside the period are not looked at.
TEST(InflowFiles, TheLargestInflowIsKeptAndRecordsOutsideThePeriodAreNotChecked) {
    const std::string records =
        "2000 9 30 23 0 1e20 -1e20 1e20\n"
        "2000 10 1 0 0 1e15 -1e15 0\n"
        "2000 10 1 1 0 1 2 3\n"
        "2000 10 1 2 0 1 2 3\n"
        "2000 10 1 3 0 4 5 1e15\n"
        "2000 10 1 4 0 1e20 -1e20 1e20\n";
    std::string add_records = records;
    add_records.replace(add_records.find("1e15 -1e15"), 10, "1e15 -1e20");
    prepare("inflow-largest");
    write_file("input/addflux.txt", ADD_HEAD + add_records);
    write_file("input/QSim_test.txt", QSIM_HEAD + records);
    console_capture_begin();
    read_addflux_file();
    read_qsim_file();
    console_capture_end();
    EXPECT_EQ(QADDINFLOW(1, 1), 1e15f);
    EXPECT_EQ(QADDINFLOW(2, 1), 0.0f);
    EXPECT_EQ(QADDINFLOW(3, 4), 1e15f);
    EXPECT_EQ(QSIMINFLOW(1, 1), 1e15f);
    EXPECT_EQ(QSIMINFLOW(2, 1), -1e15f);
    EXPECT_EQ(QSIMINFLOW(3, 4), 1e15f);
}
