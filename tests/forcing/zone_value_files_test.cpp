// Zone-value files and MetDefaults.txt: text and binary records, the start record, the spread of
// a record over the zones, the console lines of a single run, and every refused input.
#include <gtest/gtest.h>

#include <cstdint>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "forcing/zone_value_files.hpp"
#include "e2e/fifo_writer.hpp"
#include "forcing_support.hpp"
#include "zone_meteo_step.hpp"

using namespace talven;
using namespace talven::test;

namespace {

constexpr int ZONES = 5;
constexpr int STEPS = 6;

// Basin of 3 + 2 zones whose global numbers do not follow the subbasin order, so that value k of
// a record must reach zone (NB_NZ(k), IZ_NZ(k)).
void set_test_basin() { set_basin({3, 2}, {4, 1, 5, 2, 3}); }

std::vector<RecordDate> step_dates() { return dates_every(date_of(2000, 10, 1, 0, 0), STEPS, 60); }

// Value of zone k at step ND (0 = a record before the start) in file f; not round numbers, so
// that text and binary must carry every bit.
float value(int f, int ND, int k) { return 0.1f * static_cast<float>(f * 1000 + ND * 10 + k) + 0.0123f; }

std::vector<float> record_values(int f, int ND) {
    std::vector<float> v;
    for (int k = 1; k <= ZONES; ++k) v.push_back(value(f, ND, k));
    return v;
}

// A zone-value file of the steps, preceded by `before` records of the hours before the start.
std::string zone_file(int f, int before, bool binary) {
    std::string s;
    std::vector<RecordDate> earlier;
    RecordDate d = date_of(2000, 9, 1, 0, 0);
    for (int i = 0; i < before; ++i) {
        earlier.push_back(d);
        d = add_minutes(d, 60);
    }
    for (const RecordDate& e : earlier) s += binary ? binary_record(e, record_values(f, 0)) : text_record(e, record_values(f, 0));
    int ND = 1;
    for (const RecordDate& e : step_dates()) {
        s += binary ? binary_record(e, record_values(f, ND)) : text_record(e, record_values(f, ND));
        ++ND;
    }
    return s;
}

std::string met_defaults(bool binary, int etp_control, const std::string& suffix) {
    return "ASCIIorBIN\n" + std::string(binary ? "1" : "0") + "\nPRECFILE\nprec" + suffix + "\nTEMPFILE\ntemp" + suffix +
           "\nETPCONTROL\n" + std::to_string(etp_control) + "\nETPFILE\netp" + suffix + "\n";
}

// Writes the three files of one form; the precipitation file starts with the start record, the
// temperature file holds 99 records before it (start record = record 100), evapotranspiration 7.
void write_forcing(bool binary, int etp_control) {
    const std::string suffix = binary ? ".bin" : ".txt";
    write_file("input/MetDefaults.txt", met_defaults(binary, etp_control, suffix));
    write_file("input/prec" + suffix, zone_file(1, 0, binary));
    write_file("input/temp" + suffix, zone_file(2, 99, binary));
    write_file("input/etp" + suffix, zone_file(3, 7, binary));
}

void prepare(const std::string& name) {
    enter_scratch(name);
    set_test_basin();
    set_period(date_of(2000, 10, 1, 0, 0), date_of(2000, 10, 1, 5, 0));
    set_time_axis(step_dates());
    RUN_MODE = 1;
    ASCIIorBIN = 0;
    ETPCONTROL = 0;
}

// Runs all steps of one model run and checks every zone of every step (temperatures from the
// values of file number temp_source).
void run_and_check(const std::string& label, bool with_etp, int temp_source = 2) {
    for (int ND = 1; ND <= IDAY; ++ND) {
        load_zone_meteo_step(ND);
        for (int k = 1; k <= ZONES; ++k) {
            const int NB = NB_NZ(k);
            const int IZ = IZ_NZ(k);
            ASSERT_EQ(DATAPZON_B(NB, IZ), value(1, ND, k)) << label << " step " << ND << " zone " << k;
            ASSERT_EQ(DATATZON_B(NB, IZ), value(temp_source, ND, k)) << label << " step " << ND << " zone " << k;
            if (with_etp) {
                ASSERT_EQ(DATAEZON_B(NB, IZ), value(3, ND, k)) << label << " step " << ND << " zone " << k;
            }
        }
    }
}

}  // namespace

TEST(ZoneValues, TextAndBinaryTwinsGiveTheSameZoneValuesAtEveryStep) {
    for (bool binary : {false, true}) {
        const std::string label = binary ? "binary" : "text";
        prepare("twins-" + label);
        write_forcing(binary, 1);
        run_and_check(label + " run 1", true);
        // A second run (as in a calibration) reopens the files and finds the same start records.
        run_and_check(label + " run 2", true);
    }
}

TEST(ZoneValues, FilesChangedBetweenRunsAreSearchedAgain) {
    for (bool binary : {false, true}) {
        const std::string suffix = binary ? ".bin" : ".txt";
        prepare(std::string("changed-") + (binary ? "binary" : "text"));
        write_forcing(binary, 0);
        run_and_check("first run", false);
        // The start record now lies elsewhere (more records before it).
        write_file("input/temp" + suffix, zone_file(2, 250, binary));
        run_and_check("after the change", false);
    }
}

// A calibration parses a text file once: later runs take the records of the period from memory
// while the file (path, inode, size, modification time) is unchanged, and read it again as soon as
// any of these changes.
TEST(ZoneValues, CalibrationKeepsTheRecordsWhileTheFileIsUnchanged) {
    namespace fs = std::filesystem;
    prepare("kept-records");
    write_forcing(false, 1);
    const std::string first = zone_file(2, 99, false);
    const std::string second = zone_file(4, 99, false);  // other values, text of the same length
    ASSERT_EQ(first.size(), second.size());
    run_and_check("run 1", true, 2);
    run_and_check("run 2", true, 2);

    // New content in the same file with the same size and modification time: still the records
    // of run 1, so the file was not read again.
    const fs::path temp = "input/temp.txt";
    const fs::file_time_type stamp = fs::last_write_time(temp);
    write_file(temp, second);
    fs::last_write_time(temp, stamp);
    run_and_check("same identity", true, 2);

    // Touched: read again.
    fs::last_write_time(temp, stamp + std::chrono::seconds(1));
    run_and_check("touched", true, 4);

    // Replaced by another file (other inode) of the same size and modification time: read again.
    write_file("input/temp.new", first);
    fs::last_write_time("input/temp.new", fs::last_write_time(temp));
    fs::rename("input/temp.new", temp);
    run_and_check("replaced", true, 2);
    run_and_check("replaced, again", true, 2);

    // Errors are found on every run as by reading the file: a file cut short after a kept run ...
    std::string cut = first;
    cut.resize(cut.rfind('\n', cut.size() - 2) + 1);
    write_file("input/temp.new", cut);
    fs::rename("input/temp.new", temp);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_STOPS(
            {
                for (int ND = 1; ND <= IDAY; ++ND) load_zone_meteo_step(ND);
            },
            // 99 records before the start, steps 1 to 5 in lines 100 to 104.
            literal(" Error reading temp.txt\n ERROR: \"input/temp.txt\" ends in line 104 after the record of step 5"
                    " (2000-10-01 04:00) in line 104, before the record of step 6 (2000-10-01 05:00) - check the file\n"))
            << attempt;
    }
    // ... and kept records whose dates do not fit a changed time axis (same start and steps).
    write_file(temp, first);
    run_and_check("restored", true, 2);
    for (int ND = 1; ND <= IDAY; ++ND) NHOUR(ND) = 2 * (ND - 1);
    EXPECT_STOPS(
        {
            for (int ND = 1; ND <= IDAY; ++ND) load_zone_meteo_step(ND);
        },
        // Kept records stand at no line of the file.
        literal(" Error reading prec.txt\n ERROR: the record of step 2 (2000-10-01 02:00) of \"input/prec.txt\" carries"
                " the date 2000-10-01 01:00\n"));
}

// A run that meets an error keeps nothing: the next run meets it again, and a period that
// reaches further than a kept one reads the file.
TEST(ZoneValues, ErrorsAreReportedOnEveryRun) {
    prepare("kept-errors");
    write_forcing(false, 0);
    std::string wrong_date = zone_file(2, 3, false);
    wrong_date.replace(wrong_date.find("2000 10 1 4 0"), 13, "2000 10 1 9 0");
    write_file("input/temp.txt", wrong_date);
    const std::string message =
        " Error reading temp.txt\n ERROR: the record of step 5 (2000-10-01 04:00) in line 8 of \"input/temp.txt\""
        " carries the date 2000-10-01 09:00\n";
    // A calibration over the first four steps is fine and keeps its records ...
    IDAY = 4;
    run_and_check("four steps", false);
    run_and_check("four steps, again", false);
    // ... the whole period meets the wrong date, on every run.
    IDAY = STEPS;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_STOPS(
            {
                for (int ND = 1; ND <= IDAY; ++ND) load_zone_meteo_step(ND);
            },
            literal(message))
            << attempt;
        EXPECT_EQ(logged_error_number(), 15);
    }
}

TEST(ZoneValues, TextRecordOverSeveralLinesAndWithoutTheEvapotranspirationFile) {
    prepare("text-lines");
    write_file("input/MetDefaults.txt", met_defaults(false, 0, ".txt"));
    write_file("input/etp.txt", "this file is never opened\n");
    std::string prec;
    std::string temp;
    int ND = 1;
    for (const RecordDate& d : step_dates()) {
        // Date and two values on one line, three more on the next, then text that is ignored.
        const std::vector<float> p = record_values(1, ND);
        std::string first = text_record(d, {p[0], p[1]});
        std::string second = text_record(date_of(0, 0, 0, 0, 0), {p[2], p[3], p[4]});
        second = second.substr(10);  // drop "0 0 0 0 0 "
        second.pop_back();
        prec += first + second + " 1e9 words after the record\n";
        temp += text_record(d, record_values(2, ND));
        ++ND;
    }
    write_file("input/prec.txt", prec);
    write_file("input/temp.txt", temp);
    DATAEZON_B(1, 1) = -7.0f;
    run_and_check("two-line records", false);
    EXPECT_EQ(DATAEZON_B(1, 1), -7.0f);  // no evapotranspiration file: the zone array is untouched
}

TEST(ZoneValues, ConsoleLinesOfASingleRunOnly) {
    prepare("console");
    write_forcing(false, 1);
    RUN_MODE = 0;
    console_capture_begin();
    load_zone_meteo_step(1);
    const std::string run0 = console_capture_end();
    EXPECT_EQ(run0,
              " open and read ASCII zone values from \n prec.txt\n temp.txt\n etp.txt\n\n"
              " Found start date in prec.txt\n Found start date in temp.txt\n Found start date in etp.txt\n");

    write_forcing(true, 0);
    console_capture_begin();
    load_zone_meteo_step(1);
    EXPECT_EQ(console_capture_end(),
              " open and read binary zone values from \n prec.bin\n temp.bin\n\n"
              " Found start date in prec.bin\n Found start date in temp.bin\n");

    for (int mode : {1, 2}) {
        RUN_MODE = mode;
        console_capture_begin();
        for (int ND = 1; ND <= IDAY; ++ND) load_zone_meteo_step(ND);
        EXPECT_EQ(console_capture_end(), "") << mode;
    }
}

TEST(ZoneValues, MetDefaultsKeysInAnyOrder) {
    enter_scratch("met-defaults");
    const std::string table_order = "ASCIIorBIN\n1\nPRECFILE\np.bin\nTEMPFILE\nt.bin\nETPCONTROL\n1\nETPFILE\ne.bin\n";
    const std::string reverse =
        "ETPFILE\ne.bin\n"
        "ETPCONTROL\n1\n"
        "COMMENT\n"                       // not a key: skipped alone
        "TEMPFILE t.bin\nt.bin\n"         // text after the key on its line is ignored
        "PRECFILEBINARY\n'p.bin'\n"       // a longer word that begins with the key matches
        "ASCIIorBIN\n1\n";
    for (const std::string& text : {table_order, reverse}) {
        write_file("input/MetDefaults.txt", text);
        PRECFILE = "";
        TEMPFILE = "";
        ETPFILE = "";
        ETPCONTROL = 0;
        int form = 0;
        read_met_defaults(form);
        EXPECT_EQ(form, 1);
        EXPECT_EQ(PRECFILE, "p.bin");
        EXPECT_EQ(TEMPFILE, "t.bin");
        EXPECT_EQ(ETPFILE, "e.bin");
        EXPECT_EQ(ETPCONTROL, 1);
    }
    // Missing keys leave their settings unchanged; a key at the very end has no value line.
    write_file("input/MetDefaults.txt", "PRECFILE\nrain.txt\nASCIIorBIN");
    int form = 7;
    read_met_defaults(form);
    EXPECT_EQ(form, 7);
    EXPECT_EQ(PRECFILE, "rain.txt");
    EXPECT_EQ(TEMPFILE, "t.bin");
    ASCIIorBIN = 0;
    write_file("input/MetDefaults.txt", "ASCIIorBIN\n1\n");
    read_met_defaults(ASCIIorBIN);
    EXPECT_EQ(ASCIIorBIN, 1);
}

TEST(ZoneValues, FilesThatCannotBeUsed) {
    struct Case {
        const char* name;
        bool binary;
        int etp_control;
        const char* file;     // file replaced by `content` ("" = removed)
        std::string content;
        int error;
        std::string console;
    };
    const std::string title = "precipitation of the basin\n" + zone_file(1, 0, false);
    std::string ends_early = zone_file(1, 0, false);
    for (int i = 0; i < 2; ++i) ends_early.erase(ends_early.rfind('\n', ends_early.size() - 2) + 1);
    std::string wrong_date = zone_file(2, 3, false);
    wrong_date.replace(wrong_date.find("2000 10 1 2 0"), 13, "2000 10 1 9 0");
    std::string short_binary = zone_file(1, 0, true);
    short_binary.resize(short_binary.size() - 4);
    // Line `line` (1-based) of a text file with its last value replaced.
    const auto last_value_replaced = [](std::string text, int line, const std::string& value) {
        std::size_t begin = 0;
        for (int l = 1; l < line; ++l) begin = text.find('\n', begin) + 1;
        const std::size_t end = text.find('\n', begin);
        const std::size_t last = text.rfind(' ', end - 1) + 1;
        return text.replace(last, end - last, value);
    };
    // Value k of record r (1-based) of a binary file replaced by a float with the given bits.
    const auto binary_value_replaced = [](std::string bytes, int r, int k, std::uint32_t bits) {
        const std::size_t at = static_cast<std::size_t>(r - 1) * (5 + ZONES) * 4 + 20 + static_cast<std::size_t>(k - 1) * 4;
        for (int b = 0; b < 4; ++b) bytes[at + static_cast<std::size_t>(b)] = static_cast<char>((bits >> (8 * b)) & 0xFFu);
        return bytes;
    };
    std::string cut_in_period = zone_file(2, 99, true);
    cut_in_period.resize(static_cast<std::size_t>(101) * (5 + ZONES) * 4 + 30);
    // The first `lines` lines of a text.
    const auto first_lines_of = [](const std::string& text, int lines) {
        std::size_t end = 0;
        for (int l = 0; l < lines; ++l) end = text.find('\n', end) + 1;
        return text.substr(0, end);
    };
    // A text with every record on two lines: the date fields, then the values.
    const auto spread = [](std::string text) {
        std::size_t begin = 0;
        while (begin < text.size()) {
            std::size_t blank = begin;
            for (int field = 0; field < 5; ++field) blank = text.find(' ', blank + 1);
            text[blank] = '\n';
            begin = text.find('\n', blank + 1) + 1;
        }
        return text;
    };
    // Line `line` (1-based) of a text file without its last `n` values.
    const auto last_values_dropped = [](std::string text, int line, int n) {
        std::size_t begin = 0;
        for (int l = 1; l < line; ++l) begin = text.find('\n', begin) + 1;
        const std::size_t end = text.find('\n', begin);
        std::size_t cut = end;
        for (int k = 0; k < n; ++k) cut = text.rfind(' ', cut - 1);
        return text.erase(cut, end - cut);
    };
    std::string wrong_precipitation_date = zone_file(1, 0, false);
    wrong_precipitation_date.replace(wrong_precipitation_date.find("2000 10 1 2 0"), 13, "2000 10 1 9 0");
    // The hour of record r (1-based) of a binary file replaced.
    const auto binary_hour_replaced = [](std::string bytes, int r, std::uint32_t hour) {
        const std::size_t at = static_cast<std::size_t>(r - 1) * (5 + ZONES) * 4 + 12;
        for (int b = 0; b < 4; ++b) bytes[at + static_cast<std::size_t>(b)] = static_cast<char>((hour >> (8 * b)) & 0xFFu);
        return bytes;
    };
    std::string cut_before_start = zone_file(2, 99, true);
    cut_before_start.resize(static_cast<std::size_t>(49) * (5 + ZONES) * 4 + 30);
    const Case cases[] = {
        {"title-line", false, 0, "prec.txt", title, 14, " Error reading prec.txt\n"},
        {"temperature-without-start", false, 0, "temp.txt", zone_file(2, 0, false).substr(zone_file(2, 0, false).find('\n') + 1),
         18, " start date not found in temp.txt\n ERROR: \"input/temp.txt\" ends in line 5 without a record of the start"
             " date 2000-10-01 00:00 - check the file\n"},
        {"binary-without-start", true, 0, "temp.bin", zone_file(2, 99, true).substr(0, 99 * (5 + ZONES) * 4), 18,
         " start date not found in temp.bin\n ERROR: \"input/temp.bin\" ends after record 99 without a record of the"
         " start date 2000-10-01 00:00 - check the file\n"},
        // 50 records before the start, the 51st cut after 6 values by the end of the file.
        {"text-file-ends-inside-a-record-before-the-start", false, 0, "temp.txt",
         first_lines_of(zone_file(2, 99, false), 50) + "2000 9 3 2 0 1.5", 18,
         " start date not found in temp.txt\n ERROR: \"input/temp.txt\" ends inside a record in line 51, after 6 of its"
         " 10 values, without a record of the start date 2000-10-01 00:00 - check the file\n"},
        {"missing-evapotranspiration", false, 1, "etp.txt", "", 16, " Error opening etp.txt\n"},
        {"missing-binary-precipitation", true, 0, "prec.bin", "", 14, " Error opening prec.bin\n"},
        {"ends-two-records-early", false, 0, "prec.txt", ends_early, 14,
         " Error reading prec.txt\n ERROR: \"input/prec.txt\" ends in line 4 after the record of step 4"
         " (2000-10-01 03:00) in line 4, before the record of step 5 (2000-10-01 04:00) - check the file\n"},
        {"binary-ends-two-records-early", true, 0, "prec.bin", zone_file(1, 0, true).substr(0, 4 * (5 + ZONES) * 4), 14,
         " Error reading prec.bin\n ERROR: \"input/prec.bin\" ends after the record of step 4 (2000-10-01 03:00),"
         " record 4, before the record of step 5 (2000-10-01 04:00) - check the file\n"},
        {"record-with-wrong-date", false, 0, "temp.txt", wrong_date, 15,
         " Error reading temp.txt\n ERROR: the record of step 3 (2000-10-01 02:00) in line 6 of \"input/temp.txt\""
         " carries the date 2000-10-01 09:00\n"},
        // The hour of record 102 (step 3) set to 9.
        {"binary-record-with-wrong-date", true, 0, "temp.bin", binary_hour_replaced(zone_file(2, 99, true), 102, 9), 15,
         " Error reading temp.bin\n ERROR: the record of step 3 (2000-10-01 02:00), record 102 of \"input/temp.bin\","
         " carries the date 2000-10-01 09:00\n"},
        // Records over two lines each: step 3 in lines 5 and 6.
        {"spread-record-with-wrong-date", false, 0, "prec.txt", spread(wrong_precipitation_date), 14,
         " Error reading prec.txt\n ERROR: the record of step 3 (2000-10-01 02:00) in lines 5 to 6 of \"input/prec.txt\""
         " carries the date 2000-10-01 09:00; its records were read as the zones of the basin lay them out, 10 values per"
         " record (the 5 date fields and 5 zones)\n"},
        {"spread-records-end-two-records-early", false, 0, "prec.txt", spread(ends_early), 14,
         " Error reading prec.txt\n ERROR: \"input/prec.txt\" ends in line 8 after the record of step 4 (2000-10-01"
         " 03:00) in lines 7 to 8, before the record of step 5 (2000-10-01 04:00); its records were read as the zones of"
         " the basin lay them out, 10 values per record (the 5 date fields and 5 zones) - check the file\n"},
        // A line with two values fewer: the record of step 3 takes the year and month of line 4, the
        // record of step 4 is read from line 5 and carries the date of step 5; the record of step 3
        // is named at its own lines. So is a record of a file spread over two lines per record that
        // takes the date of the next one, whose values then give no date.
        {"record-with-two-values-fewer", false, 0, "prec.txt", last_values_dropped(zone_file(1, 0, false), 3, 2), 14,
         " Error reading prec.txt\n ERROR: the record of step 3 (2000-10-01 02:00) in lines 3 to 4 of \"input/prec.txt\""
         " ends inside line 4, which holds more values after it, and the record of step 4 (2000-10-01 03:00) cannot be"
         " taken: a line of the record holds fewer values than a record; its records were read as the zones of the basin"
         " lay them out, 10 values per record (the 5 date fields and 5 zones) - check the file\n"},
        {"spread-record-with-two-values-fewer", false, 0, "prec.txt",
         last_values_dropped(spread(zone_file(1, 0, false)), 4, 2), 14,
         " Error reading prec.txt\n ERROR: the record of step 2 (2000-10-01 01:00) in lines 3 to 5 of \"input/prec.txt\""
         " ends inside line 5, which holds more values after it, and the record of step 3 (2000-10-01 02:00) cannot be"
         " taken: a line of the record holds fewer values than a record; its records were read as the zones of the basin"
         " lay them out, 10 values per record (the 5 date fields and 5 zones) - check the file\n"},
        // The last line of the period with two values fewer: the file ends after it.
        {"last-record-with-two-values-fewer", false, 0, "prec.txt",
         last_values_dropped(ends_early, 3, 2), 14,
         " Error reading prec.txt\n ERROR: the record of step 3 (2000-10-01 02:00) in lines 3 to 4 of \"input/prec.txt\""
         " ends inside line 4, which holds more values after it, and the record of step 4 (2000-10-01 03:00) cannot be"
         " taken: a line of the record holds fewer values than a record; its records were read as the zones of the basin"
         " lay them out, 10 values per record (the 5 date fields and 5 zones) - check the file\n"},
        {"short-binary-record", true, 0, "prec.bin", short_binary, 14,
         " Error reading prec.bin\n ERROR: \"input/prec.bin\" ends inside the record of step 6 (2000-10-01 05:00),"
         " record 6, after 36 of its 40 bytes - check the file\n"},
        // The record's number in the file: 99 records stand before the start record.
        {"binary-record-cut-inside-the-period", true, 0, "temp.bin", cut_in_period, 15,
         " Error reading temp.bin\n ERROR: \"input/temp.bin\" ends inside the record of step 3 (2000-10-01 02:00),"
         " record 102, after 30 of its 40 bytes - check the file\n"},
        {"text-record-cut-inside-the-period", false, 0, "temp.txt", first_lines_of(zone_file(2, 99, false), 101) +
                                                                  "2000 10 1 2 0 1.5 2.5",
         15, " Error reading temp.txt\n ERROR: \"input/temp.txt\" ends inside the record of step 3"
             " (2000-10-01 02:00) in line 102, after 7 of its 10 values - check the file\n"},
        {"slash-inside-the-period", false, 0, "temp.txt", first_lines_of(zone_file(2, 99, false), 101) +
                                                        "2000 10 1 2 0 1.5 / 2.5\n",
         15, " Error reading temp.txt\n ERROR: a slash in line 102 of \"input/temp.txt\" cuts the record of step 3"
             " (2000-10-01 02:00) in line 102 short after 6 of its 10 values - check the file\n"},
        {"letter-in-a-value", false, 0, "temp.txt", zone_file(2, 0, false).replace(30, 1, "x"), 15,
         " Error reading temp.txt\n"},
        // Valid number tokens and bit patterns that are no values of the model.
        // A value is named by its place in the record (the 5 date fields counted), the record (by
        // its step in the period), the line or binary record and the file.
        {"nan-in-a-text-record", false, 0, "prec.txt", last_value_replaced(zone_file(1, 0, false), 3, "nan"), 14,
         " Error reading prec.txt\n ERROR: value 10 of the record of step 3 (2000-10-01 02:00) in line 3 of"
         " \"input/prec.txt\": 'nan' is not a finite number within the range of its value\n"},
        {"beyond-the-float-range", false, 1, "etp.txt", last_value_replaced(zone_file(3, 7, false), 9, "1e39"), 16,
         " Error reading etp.txt\n ERROR: value 10 of the record of step 2 (2000-10-01 01:00) in line 9 of"
         " \"input/etp.txt\": '1e39' is not a finite number within the range of its value\n"},
        {"infinity-before-the-start-record", false, 0, "temp.txt", last_value_replaced(zone_file(2, 99, false), 5, "-Infinity"),
         15, " Error reading temp.txt\n ERROR: value 10 of a record in line 5 of \"input/temp.txt\": '-Infinity' is not a"
             " finite number within the range of its value\n"},
        {"nan-in-a-binary-record", true, 0, "prec.bin", binary_value_replaced(zone_file(1, 0, true), 3, 2, 0x7FC00000u), 14,
         " Error reading prec.bin\n ERROR: value 7 of the record of step 3 (2000-10-01 02:00), record 3 of"
         " \"input/prec.bin\": NaN is not a finite number\n"},
        {"infinity-in-a-binary-record", true, 0, "temp.bin", binary_value_replaced(zone_file(2, 99, true), 101, 1, 0x7F800000u),
         15, " Error reading temp.bin\n ERROR: value 6 of the record of step 2 (2000-10-01 01:00), record 101 of"
             " \"input/temp.bin\": infinity is not a finite number\n"},
        {"nan-in-a-binary-record-before-the-start", true, 0, "temp.bin",
         binary_value_replaced(zone_file(2, 99, true), 50, 5, 0x7FC00000u), 15,
         " Error reading temp.bin\n ERROR: value 10 of record 50 of \"input/temp.bin\": NaN is not a finite number\n"},
        // Lines that end in a carriage return alone make the file one line: refused as such.
        {"text-file-with-carriage-return-line-ends", false, 0, "temp.txt", lone_returns(zone_file(2, 99, false)), 18,
         " start date not found in temp.txt\n ERROR: line 1 of \"input/temp.txt\": the lines end in a carriage return"
         " alone, without a line feed; the program takes LF or CR LF line ends - check the file\n"},
        {"binary-file-ends-inside-a-record-before-the-start", true, 0, "temp.bin", cut_before_start, 18,
         " start date not found in temp.bin\n ERROR: \"input/temp.bin\" ends inside record 50, after 30 of its 40 bytes,"
         " without a record of the start date 2000-10-01 00:00 - check the file\n"},
    };
    for (const Case& c : cases) {
        prepare(std::string("zone-fail-") + c.name);
        write_forcing(c.binary, c.etp_control);
        if (c.content.empty()) {
            std::filesystem::remove(std::string("input/") + c.file);
        } else {
            write_file(std::string("input/") + c.file, c.content);
        }
        if (c.console.empty()) {
            for (int ND = 1; ND <= IDAY; ++ND) load_zone_meteo_step(ND);
            continue;
        }
        EXPECT_STOPS(
            {
                for (int ND = 1; ND <= IDAY; ++ND) load_zone_meteo_step(ND);
            },
            literal(c.console))
            << c.name;
        EXPECT_EQ(logged_error_number(), c.error) << c.name;
    }
}

// The records before the start record need not be in order nor carry calendar dates: a date
// repeated (an hour at the end of summer time), dates going back, a record dated after the start,
// records of NUL bytes (dated 0 0 0 0 0), a month 13 and a 31 September. The file is taken, text
// or binary, and its start record found.
TEST(ZoneValues, RecordsBeforeTheStartInAnyOrder) {
    for (const bool binary : {false, true}) {
        prepare(binary ? "zone-any-order-bin" : "zone-any-order-txt");
        write_forcing(binary, 1);
        ETPCONTROL = 1;
        const std::string suffix = binary ? ".bin" : ".txt";
        // The second of the 7 evapotranspiration records before the start, twice.
        const std::string file = zone_file(3, 7, binary);
        const std::size_t begin = binary ? (5 + ZONES) * 4 : file.find('\n') + 1;
        const std::size_t end = binary ? 2 * begin : file.find('\n', begin) + 1;
        write_file("input/etp" + suffix, file.substr(0, end) + file.substr(begin));
        // Before the 99 temperature records: one dated after the start, two going back and three
        // without a calendar date.
        std::string any_order;
        for (const RecordDate& d :
             {date_of(2000, 10, 1, 3, 0), date_of(2000, 9, 30, 12, 0), date_of(1999, 9, 30, 12, 0),
              date_of(2000, 13, 1, 0, 0), date_of(2000, 9, 31, 0, 0)})
            any_order += binary ? binary_record(d, record_values(2, 0)) : text_record(d, record_values(2, 0));
        // Before the precipitation file's first record (the start record): three records of NUL
        // bytes, or of zeros in a text file.
        const std::vector<float> zeros(ZONES, 0.0f);
        std::string nul_records;
        for (int r = 0; r < 3; ++r)
            nul_records += binary ? binary_record(date_of(0, 0, 0, 0, 0), zeros) : text_record(date_of(0, 0, 0, 0, 0), zeros);
        if (binary) {
            EXPECT_EQ(nul_records, std::string(static_cast<std::size_t>(3) * (5 + ZONES) * 4, '\0'));
        }
        write_file("input/prec" + suffix, nul_records + zone_file(1, 0, binary));
        write_file("input/temp" + suffix, any_order + zone_file(2, 99, binary));
        run_and_check(binary ? "binary" : "text", true);
    }
}

// A file without a single byte, text or binary, is named as empty under the error number of its
// missing start date.
TEST(ZoneValues, EmptyFilesAreNamedAsEmpty) {
    const struct {
        bool binary;
        const char* file;
        int error;
        const char* console;
    } cases[] = {
        {false, "prec.txt", 17, " start date not found in prec.txt\n ERROR: \"input/prec.txt\" (PRECFILE in MetDefaults.txt) is empty\n"},
        {true, "temp.bin", 18, " start date not found in temp.bin\n ERROR: \"input/temp.bin\" (TEMPFILE in MetDefaults.txt) is empty\n"},
    };
    for (const auto& c : cases) {
        prepare(std::string("zone-empty-") + c.file);
        write_forcing(c.binary, 0);
        write_file(std::string("input/") + c.file, "");
        EXPECT_STOPS(load_zone_meteo_step(1), literal(c.console)) << c.file;
        EXPECT_EQ(logged_error_number(), c.error) << c.file;
    }
}

// A named pipe (or a process substitution) gives its records once: a single run reads it, a
// calibration, which reads the file again for every run, refuses it before opening it.
TEST(ZoneValues, APipeIsReadOnceAndRefusedInACalibration) {
    prepare("zone-pipe-single");
    write_forcing(false, 0);
    RUN_MODE = 0;
    {
        const talven::testing::FifoWriter pipe("input/prec.txt", zone_file(1, 0, false));
        ASSERT_TRUE(pipe.made());
        console_capture_begin();
        run_and_check("single run from a pipe", false);
        console_capture_end();
        EXPECT_TRUE(pipe.opened());
    }

    // No writer: a reader that opened the pipe would wait for one until the hang guard ends it.
    prepare("zone-pipe-calibration");
    write_forcing(false, 0);
    std::filesystem::remove("input/prec.txt");
    ASSERT_EQ(::mkfifo("input/prec.txt", 0644), 0);
    EXPECT_STOPS(load_zone_meteo_step(1),
                 literal(" Error opening prec.txt\n ERROR: \"input/prec.txt\" (PRECFILE in MetDefaults.txt) is a named "
                         "pipe, not a regular file: a calibration reads it again for every model run\n"));
    EXPECT_EQ(logged_error_number(), 14);
}

// The two switches are taken as written: ASCIIorBIN 1 reads binary files, any other value text;
// ETPCONTROL 1 reads the evapotranspiration file, any other value none. Empty lines between a key
// line and its value are passed over.
TEST(ZoneValues, SwitchesAndValuesAfterEmptyLines) {
    struct Case {
        const char* name;
        std::string met_defaults;
        bool with_etp;
    };
    const std::string names_txt = "PRECFILE\nprec.txt\nTEMPFILE\ntemp.txt\nETPFILE\netp.txt\n";
    const Case cases[] = {
        {"form 2, ET switch -1", "ASCIIorBIN\n2\nETPCONTROL\n-1\n" + names_txt, false},
        {"form -7, ET switch 2", "ASCIIorBIN\n-7\nETPCONTROL\n2\n" + names_txt, false},
        {"empty lines before every value",
         "ASCIIorBIN\n\n0\nPRECFILE\n  , \t\nprec.txt\nTEMPFILE\n\r\n\n'temp.txt'\nETPCONTROL\n\n1\nETPFILE\n\netp.txt\n",
         true},
        {"binary after an empty line",
         "ASCIIorBIN\n\n1\nPRECFILE\nprec.bin\nTEMPFILE\ntemp.bin\nETPCONTROL\n1\nETPFILE\n\netp.bin\n", true},
    };
    for (const Case& c : cases) {
        prepare("met-switches");
        write_forcing(true, 1);
        write_forcing(false, 1);
        write_file("input/MetDefaults.txt", c.met_defaults);
        DATAEZON_B(1, 1) = -7.0f;
        run_and_check(c.name, c.with_etp);
        if (!c.with_etp) {
            EXPECT_EQ(DATAEZON_B(1, 1), -7.0f) << c.name;  // no evapotranspiration file read
        }
    }
}

TEST(ZoneValues, SettingsThatCannotBeUsed) {
    prepare("met-missing");
    EXPECT_STOPS(load_zone_meteo_step(1), literal("\n Error opening MetDefaults.txt\n"));
    EXPECT_EQ(logged_error_number(), 13);

    prepare("met-word");
    write_file("input/MetDefaults.txt", "ETPCONTROL\none\n");
    EXPECT_STOPS(load_zone_meteo_step(1), "MetDefaults.txt.*one");
    EXPECT_EQ(logged_error_number(), -1);

    // A quoted file name whose closing quote is missing is refused naming its key, even that of a
    // file not in use (the evapotranspiration file without ETPCONTROL 1).
    for (const char* key : {"PRECFILE", "TEMPFILE", "ETPFILE"}) {
        prepare("met-open-quote");
        write_file("input/MetDefaults.txt", std::string("ETPCONTROL\n0\n") + key + "\n\t'prec.txt\n");
        EXPECT_STOPS(load_zone_meteo_step(1), literal(std::string("\n ERROR: the file name of ") + key +
                                                      " in MetDefaults.txt opens a quote that its line does not close\n"))
            << key;
        EXPECT_EQ(logged_error_number(), 13) << key;
    }

    prepare("met-outside");
    write_file("input/MetDefaults.txt", "PRECFILE\n'../prec.txt'\nTEMPFILE\ntemp.txt\n");
    write_file("./prec.txt", zone_file(1, 0, false));
    EXPECT_STOPS(load_zone_meteo_step(1), literal(" Error opening ../prec.txt\n"));
    EXPECT_EQ(logged_error_number(), 14);

    // A zone of the flat list that the basin does not have.
    prepare("zone-gap");
    write_forcing(false, 0);
    NB_NZ(3) = -999;
    EXPECT_STOPS(load_zone_meteo_step(1), "value 3 of a record belongs to no zone");
}

// A file-name key that MetDefaults.txt does not give is said as such, never as an empty name: a
// key mistyped or left out, one on the last line without its value line, and one beyond the key
// lines looked at (after 196 comment lines: ASCIIorBIN, the comments, PRECFILE, TEMPFILE and
// ETPCONTROL make the 200), which may stand there. A name given empty is still called empty. The
// file is not opened: "Error opening " with its name as it stands, empty, comes first.
TEST(ZoneValues, FileNameKeysNotGivenAreSaidAsSuch) {
    std::string comments;
    for (int i = 0; i < 196; ++i) comments += "! note\n";
    const std::string no_value = " Error opening \n ERROR: MetDefaults.txt gives no value of the key ";
    struct Case {
        const char* name;
        std::string text;
        int error;
        std::string console;
    };
    const Case cases[] = {
        {"TEMPFILE mistyped", "ASCIIorBIN\n0\nPRECFILE\nprec.txt\nTEMPFLE\ntemp.txt\nETPCONTROL\n0\n", 15,
         no_value + "TEMPFILE\n"},
        {"PRECFILE left out", "TEMPFILE\ntemp.txt\nETPCONTROL\n0\n", 14, no_value + "PRECFILE\n"},
        {"ETPFILE left out, in use", "PRECFILE\nprec.txt\nTEMPFILE\ntemp.txt\nETPCONTROL\n1\n", 16, no_value + "ETPFILE\n"},
        {"TEMPFILE without its value line", "PRECFILE\nprec.txt\nTEMPFILE\n", 15,
         " Warning: MetDefaults.txt ends before the value of the key TEMPFILE on line 3\n" + no_value + "TEMPFILE\n"},
        {"ETPFILE beyond the lines looked at",
         "ASCIIorBIN\n0\n" + comments + "PRECFILE\nprec.txt\nTEMPFILE\ntemp.txt\nETPCONTROL\n1\nETPFILE\netp.txt\n", 16,
         " Warning: the key ETPFILE on line 205 of MetDefaults.txt is not read: keys are looked for on the first 200 "
         "lines only (blank lines and value lines not counted)\n" +
             no_value + "ETPFILE on the first 200 lines, where keys are looked for; it may stand beyond them\n"},
        {"TEMPFILE given empty", "PRECFILE\nprec.txt\nTEMPFILE\n\"\"\n", 15,
         " Error opening \n ERROR: the file name of TEMPFILE in MetDefaults.txt is empty\n"},
    };
    for (const Case& c : cases) {
        prepare("met-key-not-given");
        write_forcing(false, 0);
        write_file("input/MetDefaults.txt", c.text);
        // The names of earlier reads are gone, as at the start of the program.
        PRECFILE = "";
        TEMPFILE = "";
        ETPFILE = "";
        EXPECT_STOPS(load_zone_meteo_step(1), "^" + literal(c.console)) << c.name;
        EXPECT_EQ(logged_error_number(), c.error) << c.name;
    }
}

// A record of the period dated 2000-11-31 (no calendar date) in place of the step's 2000-12-01 is
// refused under the file's error of the records of the period (14 to 16), naming the line (text) or
// the record (binary) that holds it; where the time axis carries 2000-11-31 too, it is the step's
// date and is taken.
TEST(ZoneValues, RecordOfThePeriodDatedNovember31) {
    struct Case {
        const char* name;
        bool binary;
        int target;        // file (0 prec, 1 temp, 2 etp) whose record of step 3 is dated 2000-11-31
        bool axis_has_it;  // the time axis carries 2000-11-31 at step 3, else 2000-12-01
        int error;
        std::string console;  // empty: taken
    };
    const std::string fields = " carries the date 2000-11-31 00:00\n";
    const Case cases[] = {
        {"precipitation-text-as-the-axis", false, 0, true, 0, ""},
        {"temperature-binary-as-the-axis", true, 1, true, 0, ""},
        {"temperature-binary-in-place-of-december-1", true, 1, false, 15,
         " Error reading temp.bin\n ERROR: the record of step 3 (2000-12-01 00:00), record 5 of \"input/temp.bin\"," +
             fields},
        {"evapotranspiration-text-in-place-of-december-1", false, 2, false, 16,
         " Error reading etp.txt\n ERROR: the record of step 3 (2000-12-01 00:00) in line 3 of \"input/etp.txt\"" +
             fields},
    };
    for (const Case& c : cases) {
        prepare(std::string("zone-calendar-") + c.name);
        // Daily steps from 29 November; the temperature file holds two records before the start.
        std::vector<RecordDate> axis = dates_every(date_of(2000, 11, 29, 0, 0), STEPS, 1440);
        std::vector<RecordDate> faulty = axis;
        faulty[2] = date_of(2000, 11, 31, 0, 0);
        if (c.axis_has_it) axis = faulty;
        set_period(axis.front(), axis.back());
        set_time_axis(axis);
        const std::string suffix = c.binary ? ".bin" : ".txt";
        write_file("input/MetDefaults.txt", met_defaults(c.binary, 1, suffix));
        const char* names[] = {"prec", "temp", "etp"};
        for (int f = 0; f < 3; ++f) {
            const std::vector<RecordDate>& dates = f == c.target ? faulty : axis;
            std::string s;
            if (f == 1) {
                for (const RecordDate& d : {date_of(2000, 11, 27, 0, 0), date_of(2000, 11, 28, 0, 0)})
                    s += c.binary ? binary_record(d, record_values(2, 0)) : text_record(d, record_values(2, 0));
            }
            for (int ND = 1; ND <= STEPS; ++ND) {
                const RecordDate& d = dates[static_cast<std::size_t>(ND - 1)];
                s += c.binary ? binary_record(d, record_values(f + 1, ND)) : text_record(d, record_values(f + 1, ND));
            }
            write_file(std::string("input/") + names[f] + suffix, s);
        }
        if (c.console.empty()) {
            for (int ND = 1; ND <= IDAY; ++ND) load_zone_meteo_step(ND);
            continue;
        }
        EXPECT_STOPS(
            {
                for (int ND = 1; ND <= IDAY; ++ND) load_zone_meteo_step(ND);
            },
            literal(c.console))
            << c.name;
        EXPECT_EQ(logged_error_number(), c.error) << c.name;
    }
}
