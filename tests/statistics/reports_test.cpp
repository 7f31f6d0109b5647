// Runoff and statistics reports of a small fixture run: file layouts (CR LF), the console
// listings, titles with a fixed clock, and the refusal of a report name outside output/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "control/console.hpp"
#include "control/platform.hpp"
#include "e2e/run_program.hpp"
#include "statistics/evaluation_fixture.hpp"
#include "statistics/runoff_report.hpp"
#include "statistics/statistics_report.hpp"

using namespace talven;
using talven::testing::read_file;

namespace {

// Subbasins 1 -> 2 -> 4 and 3 -> 4; only 1 and 4 are simulated. QSIM_T of the subbasins that are
// not simulated holds the inflow they deliver. Three hourly steps of 1 January 2001.
void set_up_run() {
    // Four subbasins over three steps, all simulated at first; subbasins 2 and 3 are then turned
    // off, so their QSIM_T columns act as the inflow delivered downstream.
    test::set_up_basin(4, 3);
    BASIN_SIM(2) = 0;
    BASIN_SIM(3) = 0;
    // Links form the tree 1 -> 2 -> 4 and 3 -> 4; the runoff report derives the local discharge of
    // subbasin 4 by subtracting the series of 2 and 3, both of which flow directly into it.
    LINK_TO(1) = 2;
    LINK_TO(2) = 4;
    LINK_TO(3) = 4;
    LINK_TO(4) = 0;
    test::set_series(1, {1.5f, 2.0f, 0.5f}, {1.25f, 2.5f, 0.75f});
    test::set_series(2, {}, {3.0f, 4.0f, 3.5f});
    test::set_series(3, {}, {2.0f, 2.25f, 6.0f});
    // -999 is a missing observation and is printed as it stands; 12345678 does not fit the
    // ten-character observation column and turns into stars in the file.
    test::set_series(4, {-999.0f, 12.25f, 12345678.0f}, {10.0f, 11.5f, 9.0f});
    PROJECTINFO = "Test basin";
    DATAFILE = "q.txt";
    PARAFILE = "par.txt";
    ADDFLUXCONT = 0;
    ADDFLUXFILE = "addflux.txt";
    RUNOFFFILE = "runoff.txt";
    STATSFILE = "stats.txt";
    START_YEAR = 2001, START_MONTH = 1, START_DAY = 1, START_HOUR = 0, START_MINUTE = 0;
    END_YEAR = 2001, END_MONTH = 1, END_DAY = 1, END_HOUR = 2, END_MINUTE = 0;
    // The fixed clock makes every report title read "09:05 03.02.2024"; each test that writes a
    // title calls release_local_date_time at its end.
    fix_local_date_time({2024, 2, 3, 60, 9, 5, 30, 0});
}

// Changes the process working directory, so relative report names resolve inside the scratch
// folder; output/ is created first because reports are written beneath it.
void enter_scratch(const char* name) {
    const auto dir = talven::testing::scratch_folder(name);
    std::filesystem::create_directories(dir / "output");
    std::filesystem::current_path(dir);
}

// Pads a name to the fixed 50-character field of the report heads; the name must be at most 50
// characters long.
std::string pad50(const std::string& s) { return s + std::string(50 - s.size(), ' '); }

// Inserts CR before every LF to match the file layout, e.g. "a\nb\n" becomes "a\r\nb\r\n"; console
// text keeps plain LF.
std::string crlf(const std::string& lines) {
    std::string out;
    for (char c : lines) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Shared by the runoff and statistics file heads; the three steps 00:00..02:00 match START_* and
// END_* of set_up_run.
const std::string PERIOD =
    "simulation period:\n"
    " start date: 2001  1  1  0  0\n"
    "   end date: 2001  1  1  2  0\n"
    " time steps:      3\n";

// A statistic value in the layout of the C library (an independent formatter), for the
// ordinary values of the statistics rows.
std::string cf(double v, int w) {
    // Width w with four decimals, e.g. cf(-29.5, 10) gives "  -29.5000"; only finite values that
    // fit the width are formatted this way.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.4f", w, v);
    return buf;
}

}  // namespace

TEST(RunoffReport, FileLayout) {
    enter_scratch("runoff-file");
    set_up_run();
    // Mode 0 prints the blank lines and the "save output" banner before the short line; mode 1
    // further down prints the short line alone.
    RUN_MODE = 0;
    console_capture_begin();
    write_runoff_file();
    EXPECT_EQ(console_capture_end(), "\n\n\n %%%%%%%%%%%%%%% save output %%%%%%%%%%%%%%%\n write runoff to file...\n");
    const std::string expected =
        pad50("Test basin") + ", 09:05 03.02.2024\n"
        "\n\n"
        "input files:\n"
        " data file: " + pad50("q.txt") + "\n"
        " parameter file: " + pad50("par.txt") + "\n"
        "no additional inflow\n"
        "\n" + PERIOD +
        "\n\n"
        "      #### Runoff ####\n"
        "\n\n"
        "total runoff at outlet of each subbasin [m3/s]\n"
        " yyyy mm dd hh mm  QOBS_0001 Qloc_0001 QSIM_0001  QOBS_0004 Qloc_0004 QSIM_0004  \n"
        // local discharge of 4: 10 - 3 - 2, 11.5 - 4 - 2.25, 9 - 3.5 - 6; subbasin 1 has no tributary
        " 2001  1  1  0  0      1.50     1.25     1.25   -999.00     5.00    10.00\n"
        " 2001  1  1  1  0      2.00     2.50     2.50     12.25     5.25    11.50\n"
        " 2001  1  1  2  0      0.50     0.75     0.75**********    -0.50     9.00\n";
    // Compares the whole file with the expected text after it has been converted to CR LF line
    // ends.
    EXPECT_EQ(read_file("output/runoff.txt"), crlf(expected));
    release_local_date_time();
}

TEST(RunoffReport, TitleAddfluxAndSubbasinChoice) {
    enter_scratch("runoff-variants");
    struct Case {
        const char* what;
        const char* title;
        int addflux;
        bool none_simulated;
        std::string line1, line7, labels;
        int lines;
    };
    const std::string both = " yyyy mm dd hh mm  QOBS_0001 Qloc_0001 QSIM_0001  QOBS_0004 Qloc_0004 QSIM_0004  ";
    const Case cases[] = {
        {"no title", "[none]", 0, false, "PELDAN runoff file, 09:05 03.02.2024", "no additional inflow", both, 22},
        {"title beginning with [none]", "[none] basin", 1, false, "PELDAN runoff file, 09:05 03.02.2024",
         " addflux file: " + pad50("addflux.txt"), both, 22},
        {"no simulated subbasin", "Test basin", 0, true, pad50("Test basin") + ", 09:05 03.02.2024",
         "no additional inflow", " yyyy mm dd hh mm  ", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_up_run();
        PROJECTINFO = c.title;
        ADDFLUXCONT = c.addflux;
        if (c.none_simulated)
            for (int nb = 1; nb <= MAXNB; ++nb) BASIN_SIM(nb) = 0;
        RUN_MODE = 1;
        console_capture_begin();
        write_runoff_file();
        EXPECT_EQ(console_capture_end(), " write runoff to file...\n");
        const std::string text = read_file("output/runoff.txt");
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Splits only on CR LF; the check below confirms the file ends with CR LF and holds no
        // trailing text.
        for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
            lines.push_back(text.substr(start, p - start));
        EXPECT_EQ(start, text.size());
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        EXPECT_EQ(lines[0], c.line1);
        EXPECT_EQ(lines[6], c.line7);
        EXPECT_EQ(lines[18], c.labels);
        if (c.none_simulated) {
            EXPECT_EQ(lines[19], " 2001  1  1  0  0");
        }
    }
    RUN_MODE = 0;
    release_local_date_time();
}

TEST(RunoffReport, ConsoleListing) {
    set_up_run();
    RUN_MODE = 0;
    console_capture_begin();
    print_runoff();
    // The console listing leaves out the local discharge columns and repeats the labels after the
    // rows; 12345678 overflows its nine-character column.
    const std::string labels = " yyyy mm dd hh mm  QOBS_0001 QSIM_0001  QOBS_0004 QSIM_0004  \n";
    EXPECT_EQ(console_capture_end(),
              "\n\n\n %%%%%%%%%%%%%%% print runoff %%%%%%%%%%%%%%%\n"
              " print runoff to screen...\n" +
                  labels +
                  " 2001  1  1  0  0     1.50    1.25  -999.00   10.00\n"
                  " 2001  1  1  1  0     2.00    2.50    12.25   11.50\n"
                  " 2001  1  1  2  0     0.50    0.75*********    9.00\n" +
                  labels +
                  " start date:  2001  1  1  0  0\n"
                  "   end date:  2001  1  1  2  0\n"
                  " time steps:      3\n");
    // Mode 2 drops the blank lines and banner, so the output starts directly with the print line.
    RUN_MODE = 2;
    console_capture_begin();
    print_runoff();
    EXPECT_EQ(console_capture_end().substr(0, 27), " print runoff to screen...\n");
    RUN_MODE = 0;
    release_local_date_time();
}

TEST(StatisticsReport, FileAndConsoleTable) {
    enter_scratch("statistics-file");
    set_up_run();
    // Subbasin 1 (listed on the console) with an undefined value and one too wide for the
    // console; subbasin 4 (first observation missing: file only) with -Infinity.
    for (int k = 1; k <= OF_NUM; ++k) OF_VAL(k) = 0.5f * static_cast<float>(k) - 30.0f;
    // NaN in statistic 2 of subbasin 1; 1234567 fits the 15-wide file column but not the 10-wide
    // console column.
    OF_VAL(2) = NAN;
    OF_VAL(3) = 1234567.0f;
    // Each subbasin holds 21 statistics, so index 64 = (4 - 1) * 21 + 1 is statistic 1 of subbasin
    // 4, and row 4 uses values 0.5 * (63 + i) - 30.
    OF_VAL(64) = -INFINITY;
    std::string names_file = "  sb", names_console = "  sb", row1 = "0001", row4 = "0004", con1 = "0001";
    const char* names[21] = {"NSE   ", "KGE   ", "CORR  ", "ALPHA ", "BETA  ", "GAMMA ", "KGEadj",
                             "MSE   ", "ABSERR", "BIAS  ", "MSIM  ", "MOBS  ", "SIGSIM", "SIGOBS",
                             "MAXPOS", "MAXNEG", "ABSMAX", "PDIFF ", "ACERR ", "NSC   ", "SUMERR"};
    for (int i = 1; i <= 21; ++i) {
        names_file += std::string(10, ' ') + names[i - 1];
        names_console += std::string(5, ' ') + names[i - 1];
        const double v1 = 0.5 * i - 30.0, v4 = 0.5 * (63 + i) - 30.0;
        // NaN and -Infinity are written as words, right-aligned in the column; the console writes
        // stars when a value overflows.
        row1 += " " + (i == 2 ? std::string("            NaN") : i == 3 ? "   1234567.0000" : cf(v1, 15));
        con1 += " " + (i == 2 ? std::string("       NaN") : i == 3 ? "**********" : cf(v1, 10));
        row4 += " " + (i == 1 ? std::string("      -Infinity") : cf(v4, 15));
    }

    write_statistics_file();
    const std::string settings =
        "settings for statistics:\n"
        "  start time-step of evaluation:      1\n"
        "    end time-step of evaluation:      3\n"
        "       transform with logarithm: no\n"
        "       lag for auto-correlation:    1\n"
        " lower threshold for evaluation:     0.00\n"
        " upper threshold for evaluation: 99999.00\n"
        "              evaluation months:  1  2  3  4  5  6  7  8  9 10 11 12\n";
    const std::string head = pad50("Test basin") + ", 09:05 03.02.2024\n"
                             "\n"
                             "input files:\n"
                             " data file: " + pad50("q.txt") + "\n"
                             " parameter file: " + pad50("par.txt") + "\n"
                             "no additional inflow\n"
                             "\n" + PERIOD + "\n";
    const std::string table = names_file + "\n" + row1 + "\n" + row4 + "\n";
    EXPECT_EQ(read_file("output/stats.txt"), crlf(head + settings + "\n\n" + table));

    console_capture_begin();
    print_statistics();
    EXPECT_EQ(console_capture_end(),
              "\n\n\n %%%%%%%%%%%%%%% statistics %%%%%%%%%%%%%%%\n\n" + names_console + "\n" + con1 + "\n");

    // Edited settings of objective 1, no title, no simulated subbasin: the file ends after the
    // name line, so does the console table.
    PROJECTINFO = "[none]";
    // Only objective 1 feeds the settings block: the end step 1234567 fills the seven-character
    // field exactly, while 1.0e7 overflows the nine-character threshold field, and the months line
    // lists only the selected months.
    OF_ISPEC(1, 3) = 2;
    OF_ISPEC(1, 4) = 1234567;
    OF_ISPEC(1, 5) = 1;
    OF_ISPEC(1, 6) = -3;
    OF_RSPEC(1, 1) = -0.5f;
    OF_RSPEC(1, 2) = 1.0e7f;
    for (int m = 1; m <= 12; ++m) OF_MON(1, m) = (m == 6 || m == 7 || m == 8) ? 1 : 0;
    // Without a simulated subbasin, both the file and the console table stop after the name line.
    for (int nb = 1; nb <= MAXNB; ++nb) BASIN_SIM(nb) = 0;
    write_statistics_file();
    const std::string edited =
        "settings for statistics:\n"
        "  start time-step of evaluation:      2\n"
        "    end time-step of evaluation:1234567\n"
        "       transform with logarithm: yes\n"
        "       lag for auto-correlation:   -3\n"
        " lower threshold for evaluation:    -0.50\n"
        " upper threshold for evaluation:*********\n"
        "              evaluation months:  6  7  8\n";
    // Swaps only the first head line for the generic statistics title and keeps the rest of the
    // head.
    const std::string untitled = "PELDAN statistics file, 09:05 03.02.2024\n" + head.substr(head.find('\n') + 1);
    EXPECT_EQ(read_file("output/stats.txt"), crlf(untitled + edited + "\n\n" + names_file + "\n"));
    console_capture_begin();
    print_statistics();
    EXPECT_EQ(console_capture_end(), "\n\n\n %%%%%%%%%%%%%%% statistics %%%%%%%%%%%%%%%\n\n" + names_console + "\n");
    release_local_date_time();
}

TEST(ReportsDeathTest, NamesOutsideTheOutputFolderAreRefused) {
    enter_scratch("report-names");
    set_up_run();
    // The report name is joined to output/ and then refused; the dots are escaped in the expected
    // message because it is a regular expression.
    RUNOFFFILE = "../runoff.txt";
    RUN_MODE = 2;
    EXPECT_EXIT(
        {
            console_capture_begin();  // the console line of the report stays out of the test log
            write_runoff_file();
        },
        ::testing::ExitedWithCode(1), "output/\\.\\./runoff.txt");
    // An absolute name is still prefixed with output/, giving the doubled slash in the message.
    STATSFILE = "/tmp/stats.txt";
    EXPECT_EXIT(write_statistics_file(), ::testing::ExitedWithCode(1), "output//tmp/stats.txt");
    // A folder inside output/ that does not exist: the file cannot be created.
    STATSFILE = "missing/stats.txt";
    // The name stays inside output/, but its folder does not exist, so creating the file fails and
    // the program exits with code 1.
    EXPECT_EXIT(write_statistics_file(), ::testing::ExitedWithCode(1), "cannot create.*output/missing/stats.txt");
    // output/../runoff.txt would resolve to the scratch folder itself, so this confirms the
    // refused report was never written there.
    EXPECT_FALSE(std::filesystem::exists("runoff.txt"));
    RUN_MODE = 0;
    release_local_date_time();
}
