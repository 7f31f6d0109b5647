// Monthly mean temperatures computed from the temperature zone-value file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "forcing/monthly_temperature.hpp"
#include "forcing_support.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// Subbasin 1 with 2 zones and subbasin 2 with 1 zone; global numbers 3, 1, 2.
void prepare(const std::string& name, bool binary) {
    enter_scratch(name);
    set_basin({2, 1}, {3, 1, 2});
    write_file("input/MetDefaults.txt",
               std::string("ASCIIorBIN\n") + (binary ? "1" : "0") + "\nTEMPFILE\ntemp.dat\nETPCONTROL\n0\n");
    for (int NB = 1; NB <= 2; ++NB) {
        for (int IZ = 1; IZ <= 2; ++IZ) {
            for (int m = 1; m <= 12; ++m) {
                TMMON_B(NB, IZ, m) = 100.0f + static_cast<float>(m);  // values of the parameter file
                TCOR_B(NB, IZ, m) = 0.0f;
            }
        }
    }
}

std::string record(bool binary, const RecordDate& d, std::vector<float> v) {
    return binary ? binary_record(d, v) : text_record(d, v);
}

std::string repeated(const std::string& text, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += text;
    return s;
}

}  // namespace

TEST(Tmmon, MeanOfCorrectedTemperaturesAndTheTable) {
    prepare("tmmon-example", false);
    set_period(date_of(1990, 10, 1, 0, 0), date_of(2000, 9, 30, 23, 0));
    TCOR_B(1, 2, 10) = 0.5f;  // zone 1 (NZ 1): temperatures 1.0 and 3.0 in October give 2.5
    TCOR_B(2, 1, 11) = -1.0f;
    const std::string text = text_record(date_of(1990, 9, 30, 23, 0), {50, 50, 50}) +  // before the start
                             text_record(date_of(1990, 10, 1, 0, 0), {1.0f, 4.0f, -2.0f}) +
                             text_record(date_of(1990, 10, 2, 0, 0), {3.0f, 6.0f, -4.0f}) +
                             text_record(date_of(1990, 11, 1, 0, 0), {0.25f, 0.5f, 2.0f});
    write_file("input/temp.dat", text);  // ends before the end date: the means cover these records

    console_capture_begin();
    console_use_input_text("\n");
    compute_tmmon();
    const std::string out = console_capture_end();

    // Zone NZ 1 is (1, 2), NZ 2 is (2, 1), NZ 3 is (1, 1).
    EXPECT_EQ(TMMON_B(1, 2, 10), 2.5f);
    EXPECT_EQ(TMMON_B(2, 1, 10), 5.0f);
    EXPECT_EQ(TMMON_B(1, 1, 10), -3.0f);
    EXPECT_EQ(TMMON_B(1, 2, 11), 0.25f);
    EXPECT_EQ(TMMON_B(2, 1, 11), -0.5f);
    EXPECT_EQ(TMMON_B(1, 1, 11), 2.0f);
    EXPECT_EQ(TMMON_B(2, 2, 10), 0.0f);  // a slot without a zone
    for (int m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
        EXPECT_EQ(TMMON_B(1, 1, m), 100.0f + static_cast<float>(m)) << m;  // no data: parameter-file value kept
    }

    const std::string expected_console =
        " open and read ASCII zone values from \n temp.dat\n\n"
        " Warning: no temperature data for month 01 in the period - TMMON of the parameter file is kept for it\n";
    EXPECT_EQ(out.substr(0, expected_console.size()), expected_console);
    EXPECT_NE(out.find(" Warning: no temperature data for month 12 in"), std::string::npos);
    EXPECT_NE(out.find("\n\n !!!!!!!!!!!!!!!! Attention !!!!!!!!!!!!!!!!\n"
                       " -------------------------------------------\n"
                       " Number of years is lower/equal 10 and TMMON is not representative!\n"
                       " -> a restart with the use of parafile values is recommended!\n"
                       " press any button to continue or CTRL + C to abort\n"
                       "\n TMMONs calculated based on the temperature data of the data period:\n"
                       "  start date:        1990          10           1           0           0\n"
                       "    end date:        2000           9          30          23           0\n"
                       " Parameter TMMON is not used\n\n"),
              std::string::npos)
        << out;

    const std::string table = read_file("output/TMMON_calc_199010-200009.txt");
    const std::string months = "    101.00    102.00    103.00    104.00    105.00    106.00    107.00    108.00    109.00";
    EXPECT_EQ(table,
              "TMMONs calculated based on the temperature data of the data period - Parameter TMMON is not used\n"
              "NZ TMMON_01 TMMON_02 TMMON_03 TMMON_04 TMMON_05 TMMON_06 TMMON_07 TMMON_08 TMMON_09 TMMON_10 "
              "TMMON_11 TMMON_12\n"
              "     3" + months + "     -3.00      2.00    112.00\n"
              "     1" + months + "      2.50      0.25    112.00\n"
              "     2" + months + "      5.00     -0.50    112.00\n");
}

TEST(Tmmon, EveryRecordCountsOnceWhateverItsStepLength) {
    prepare("tmmon-weights", true);
    // Two daily records and 24 hourly records of March: the mean is over 26 values.
    set_period(date_of(2000, 3, 1, 0, 0), date_of(2011, 3, 3, 23, 0));
    std::string bin = record(true, date_of(2000, 3, 1, 0, 0), {26.0f, 0, 0}) + record(true, date_of(2000, 3, 2, 0, 0), {26.0f, 0, 0});
    for (const RecordDate& d : dates_every(date_of(2000, 3, 3, 0, 0), 24, 60)) bin += record(true, d, {0.0f, 13.0f, 0});
    write_file("input/temp.dat", bin);
    console_capture_begin();
    console_use_input_text("");
    compute_tmmon();
    const std::string out = console_capture_end();
    const float per_record = 1.0f / 26.0f;
    EXPECT_EQ(TMMON_B(1, 2, 3), 52.0f * per_record);   // NZ 1: 2 x 26 over 26 records
    EXPECT_EQ(TMMON_B(2, 1, 3), 312.0f * per_record);  // NZ 2: 24 x 13 over 26 records
    EXPECT_NEAR(TMMON_B(1, 2, 3), 2.0f, 1e-6f);
    EXPECT_NEAR(TMMON_B(2, 1, 3), 12.0f, 1e-5f);
    // 11 calendar years: no warning and no wait.
    EXPECT_EQ(out.find("Attention"), std::string::npos);
    const std::string head =
        " open and read binary zone values from \n temp.dat" + std::string(42, ' ') + "\n for TMMon Calculation\n\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_TRUE(std::filesystem::exists("output/TMMON_calc_200003-201103.txt"));
}

// The form switch is taken as written: 1 reads the temperature file as binary, any other value as
// text; the same records give the same means either way.
TEST(Tmmon, FormSwitchOtherThanOneReadsText) {
    struct Case {
        const char* value;
        bool binary;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"2", false}, Case{"-1", false}}) {
        prepare(std::string("tmmon-form-") + c.value, false);
        write_file("input/MetDefaults.txt", std::string("ASCIIorBIN\n") + c.value + "\nTEMPFILE\ntemp.dat\nETPCONTROL\n0\n");
        set_period(date_of(2000, 3, 1, 0, 0), date_of(2011, 3, 1, 0, 0));
        write_file("input/temp.dat", record(c.binary, date_of(2000, 3, 1, 0, 0), {1.5f, 2.5f, -3.5f}) +
                                         record(c.binary, date_of(2000, 3, 2, 0, 0), {2.5f, 4.5f, -0.5f}));
        console_capture_begin();
        console_use_input_text("");
        compute_tmmon();
        const std::string out = console_capture_end();
        EXPECT_EQ(out.rfind(c.binary ? " open and read binary zone values from \n" : " open and read ASCII zone values from \n", 0),
                  0u) << c.value << "\n" << out;
        EXPECT_EQ(TMMON_B(1, 2, 3), 2.0f) << c.value;  // NZ 1: (1.5 + 2.5) / 2
        EXPECT_EQ(TMMON_B(2, 1, 3), 3.5f) << c.value;  // NZ 2: (2.5 + 4.5) / 2
        EXPECT_EQ(TMMON_B(1, 1, 3), -2.0f) << c.value; // NZ 3: (-3.5 - 0.5) / 2
    }
}

TEST(Tmmon, Refusals) {
    struct Case {
        const char* name;
        std::string text;  // empty: no file
        std::string message;
    };
    const Case cases[] = {
        {"no-start-record", text_record(date_of(2000, 1, 2, 0, 0), {1, 2, 3}),
         " start date not found in temp.dat\n ERROR: \"input/temp.dat\" ends in line 1 without a record of the start date"
         " 2000-01-01 00:00 - check the file\n"},
        // Cut by the end of the file before the start record: the start date not found.
        {"cut-before-the-start", text_record(date_of(1999, 12, 31, 0, 0), {1, 2, 3}) + "1999 12 31 1 0 1\n",
         " Error reading temp.dat\n ERROR: \"input/temp.dat\" ends inside a record in line 2, after 6 of its 8 values,"
         " without a record of the start date 2000-01-01 00:00 - check the file\n"},
        {"missing-file", "", " Error opening temp.dat" + std::string(42, ' ') + "\n"},
        {"letter", text_record(date_of(2000, 1, 1, 0, 0), {1, 2, 3}) + "2000 1 1 1 0 1 b 3\n", " Error reading temp.dat\n"},
        // The month of every record of the period indexes the sums.
        {"month-13", text_record(date_of(2000, 1, 1, 0, 0), {1, 2, 3}) + text_record(date_of(2000, 13, 1, 0, 0), {1, 2, 3}),
         " Error reading temp.dat\n ERROR: the record of step 2 (the step after 2000-01-01 00:00) in line 2 of"
         " \"input/temp.dat\" carries the month 13, outside the months 1 to 12 of the monthly tables\n"},
        {"month-0", text_record(date_of(1999, 12, 31, 0, 0), {1, 2, 3}) + text_record(date_of(2000, 1, 1, 0, 0), {1, 2, 3}) +
             text_record(date_of(2000, 11, 30, 0, 0), {1, 2, 3}) + text_record(date_of(2000, 0, 31, 0, 0), {1, 2, 3}),
         " Error reading temp.dat\n ERROR: the record of step 3 (the step after 2000-11-30 00:00) in line 4 of"
         " \"input/temp.dat\" carries the month 0, outside the months 1 to 12 of the monthly tables\n"},
        {"short-record", text_record(date_of(2000, 1, 1, 0, 0), {1, 2, 3}) + "2000 1 1 1 0 1 2\n",
         " Error reading temp.dat\n ERROR: \"input/temp.dat\" ends inside the record of step 2 (the step after 2000-01-01"
         " 00:00) in line 2, after 7 of its 8 values - check the file\n"},
        // Records that never reach the end date (an endless input going round one date) end after
        // as many records as a period may hold steps.
        {"no-end-date", repeated(text_record(date_of(2000, 1, 1, 0, 0), {1, 2, 3}), MAXND + 1),
         " Error reading temp.dat\n ERROR: \"input/temp.dat\" holds more than 50000 records from its start record on"
         " without the end date, more than the steps of a period\n"},
    };
    for (const Case& c : cases) {
        prepare(std::string("tmmon-") + c.name, false);
        set_period(date_of(2000, 1, 1, 0, 0), date_of(2000, 12, 31, 23, 0));
        if (!c.text.empty()) write_file("input/temp.dat", c.text);
        EXPECT_STOPS(compute_tmmon(), literal(c.message)) << c.name;
        EXPECT_EQ(logged_error_number(), -1) << c.name;
    }
}

// The search for the start date says when the file is empty, text or binary.
TEST(Tmmon, EmptyFiles) {
    const std::string empty = " start date not found in temp.dat\n ERROR: \"input/temp.dat\" (TEMPFILE in MetDefaults.txt) is empty\n";
    struct Case {
        const char* name;
        bool binary;
        std::string content;
        std::string message;
    };
    const Case cases[] = {
        {"empty-text", false, "", empty},
        {"empty-binary", true, "", empty},
    };
    for (const Case& c : cases) {
        prepare(std::string("tmmon-series-") + c.name, c.binary);
        set_period(date_of(2000, 1, 1, 0, 0), date_of(2000, 12, 31, 23, 0));
        write_file("input/temp.dat", c.content);
        EXPECT_STOPS(compute_tmmon(), literal(c.message)) << c.name;
        EXPECT_EQ(logged_error_number(), -1) << c.name;
    }
}

// Records before the start record need not be in order (dates going back, one dated after the
// start) nor carry calendar dates (NUL bytes, a 31 November): the means and the table are those of
// the file without them, text or binary.
TEST(Tmmon, RecordsBeforeTheStartInAnyOrder) {
    for (const bool binary : {false, true}) {
        const std::string period = record(binary, date_of(2000, 1, 1, 0, 0), {1.0f, 2.0f, 3.0f}) +
                                   record(binary, date_of(2000, 1, 2, 0, 0), {3.0f, 4.0f, 5.0f}) +
                                   record(binary, date_of(2000, 2, 1, 0, 0), {-1.0f, 0.5f, 7.0f});
        const std::string any_order = record(binary, date_of(2000, 3, 1, 0, 0), {50, 50, 50}) +
                                      record(binary, date_of(0, 0, 0, 0, 0), {0, 0, 0}) +
                                      record(binary, date_of(1999, 12, 31, 12, 0), {50, 50, 50}) +
                                      record(binary, date_of(1999, 11, 31, 0, 0), {50, 50, 50}) +
                                      record(binary, date_of(1999, 12, 31, 6, 0), {50, 50, 50});
        std::string tables[2];
        for (const bool with_records : {false, true}) {
            const std::string label = std::string(binary ? "binary " : "text ") + (with_records ? "any order" : "in order");
            prepare(std::string("tmmon-") + (binary ? "bin-" : "txt-") + (with_records ? "any-order" : "in-order"),
                    binary);
            set_period(date_of(2000, 1, 1, 0, 0), date_of(2011, 2, 1, 0, 0));
            write_file("input/temp.dat", (with_records ? any_order : "") + period);
            console_capture_begin();
            console_use_input_text("");
            compute_tmmon();
            console_capture_end();
            // Zone NZ 1 is (1, 2), NZ 2 is (2, 1), NZ 3 is (1, 1).
            EXPECT_EQ(TMMON_B(1, 2, 1), 2.0f) << label;
            EXPECT_EQ(TMMON_B(2, 1, 1), 3.0f) << label;
            EXPECT_EQ(TMMON_B(1, 1, 1), 4.0f) << label;
            EXPECT_EQ(TMMON_B(1, 1, 2), 7.0f) << label;
            EXPECT_EQ(TMMON_B(1, 1, 3), 103.0f) << label;  // no record of the period in March
            tables[with_records ? 1 : 0] = read_file("output/TMMON_calc_200001-201102.txt");
        }
        EXPECT_FALSE(tables[0].empty()) << binary;
        EXPECT_EQ(tables[1], tables[0]) << binary;
    }
}

// A record of the period whose day is no calendar day counts under the month written in it: 31
// November is a November record, though its day is that of 1 December.
TEST(Tmmon, DayThatIsNoCalendarDayKeepsItsMonth) {
    for (const bool binary : {false, true}) {
        prepare(std::string("tmmon-november-31-") + (binary ? "bin" : "txt"), binary);
        set_period(date_of(2000, 11, 30, 0, 0), date_of(2000, 12, 1, 0, 0));
        write_file("input/temp.dat", record(binary, date_of(2000, 11, 30, 0, 0), {1.0f, 2.0f, 3.0f}) +
                                         record(binary, date_of(2000, 11, 31, 0, 0), {3.0f, 4.0f, 5.0f}) +
                                         record(binary, date_of(2000, 12, 1, 0, 0), {9.0f, 10.0f, 11.0f}));
        console_capture_begin();
        console_use_input_text("");
        compute_tmmon();
        console_capture_end();
        // Zone NZ 3 is (1, 1): November (3 + 5) / 2, December 11.
        EXPECT_EQ(TMMON_B(1, 1, 11), 4.0f) << binary;
        EXPECT_EQ(TMMON_B(1, 1, 12), 11.0f) << binary;
    }
}

// The temperature file is named as written in MetDefaults.txt: a name longer than the setting's
// 50 characters (whose first 50 name a file here) or holding a NUL stops naming TEMPFILE, without
// an error number, as the other failures of the monthly temperatures; blanks around a quoted name
// are no part of it. A key not given is said as such.
TEST(Tmmon, TemperatureFileNameAsWritten) {
    const std::string records = text_record(date_of(2000, 1, 1, 0, 0), {1, 2, 3});
    const std::string cut(50, 't');
    struct Case {
        const char* name;
        std::string value;
        std::string message;
    };
    const Case refused[] = {
        {"longer", cut + ".dat", " ERROR: the file name of TEMPFILE in MetDefaults.txt (" + cut +
                                     ".dat) is longer than the 50 bytes of its setting\n"},
        {"nul", std::string("temp\0.dat", 9), " ERROR: the file name of TEMPFILE in MetDefaults.txt holds a NUL character\n"},
    };
    for (const Case& c : refused) {
        prepare(std::string("tmmon-name-") + c.name, false);
        set_period(date_of(2000, 1, 1, 0, 0), date_of(2000, 12, 31, 23, 0));
        write_file("input/" + cut, records);
        write_file("input/MetDefaults.txt", "ASCIIorBIN\n0\nTEMPFILE\n" + c.value + "\nETPCONTROL\n0\n");
        EXPECT_STOPS(compute_tmmon(), literal(c.message)) << c.name;
        EXPECT_EQ(logged_error_number(), -1) << c.name;
    }

    // A TEMPFILE key mistyped gives no name: the file is listed with its name as it stands, empty,
    // "Error opening " follows with the name in its 50 characters, and then what is wrong.
    prepare("tmmon-name-not-given", false);
    set_period(date_of(2000, 1, 1, 0, 0), date_of(2000, 12, 31, 23, 0));
    write_file("input/MetDefaults.txt", "ASCIIorBIN\n0\nTEMPFLE\ntemp.dat\nETPCONTROL\n0\n");
    TEMPFILE = "";
    EXPECT_STOPS(compute_tmmon(), "^" + literal(" open and read ASCII zone values from \n \n\n Error opening " +
                                                std::string(50, ' ') +
                                                "\n ERROR: MetDefaults.txt gives no value of the key TEMPFILE\n"));

    prepare("tmmon-name-quoted", false);
    set_period(date_of(2000, 1, 1, 0, 0), date_of(2000, 1, 1, 0, 0));
    write_file("input/temp.dat", records);
    write_file("input/MetDefaults.txt", "ASCIIorBIN\n0\nTEMPFILE\n'  temp.dat  '\nETPCONTROL\n0\n");
    console_capture_begin();
    console_use_input_text("\n");
    compute_tmmon();
    console_capture_end();
    EXPECT_EQ(TEMPFILE.str(), "temp.dat");
    EXPECT_EQ(TMMON_B(1, 2, 1), 1.0f);  // zone NZ 1 is (1, 2)
}
