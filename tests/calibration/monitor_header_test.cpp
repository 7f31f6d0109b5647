// The head of the calibration monitor file field by field, and the column header of the four row
// families on the console and in the file, each as wide as the rows below it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "calibration/calibration_pass.hpp"
#include "calibration/monitor_file.hpp"
#include "calibration/monitor_header.hpp"
#include "calibration/pass_dialogue.hpp"
#include "control/child_process.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "model/run_fixture.hpp"
#include "statistics/evaluation_fixture.hpp"

using namespace talven;
using talven::test::ALL_MONTHS;
using talven::test::transcript;

namespace {

// Two objectives (NSE of subbasin 1 with the defaults and weight 0.75; KGE of subbasin 2 over
// steps 10..40 of the logarithms, lag 2, thresholds 0.5 and 1000, weight 0.25, June only) and
// three parameters, with the values of one evaluation.
void set_up(const char* method) {
    // Two subbasins and 48 time steps. With SPINUP 2 and the default objective settings, the NSE
    // line of the expected header reads start 3 and end 48, and the period line reads " time
    // steps:     48".
    test::set_up_basin(2, 48);
    SPINUP = 2;
    default_objective_settings();
    allocate_calibration_data();
    OPTMETHOD = method;
    P_MODMETHOD = 3;
    OF_NUM = 2;
    // The second index follows the header columns: stat, sb, start, end, log and lag for OF_ISPEC,
    // then lower, upper and weight for OF_RSPEC. The KGE line of the expected header shows this:
    // 2, 10, 40, 1, 2, then 0.50, 1000.00 and 0.2500.
    OF_ISPEC(1, 1) = 1;
    OF_ISPEC(1, 2) = 1;
    OF_RSPEC(1, 3) = 0.75f;
    OF_ISPEC(2, 1) = 2;
    OF_ISPEC(2, 2) = 2;
    OF_ISPEC(2, 3) = 10;
    OF_ISPEC(2, 4) = 40;
    OF_ISPEC(2, 5) = 1;
    OF_ISPEC(2, 6) = 2;
    OF_RSPEC(2, 1) = 0.5f;
    OF_RSPEC(2, 2) = 1000.0f;
    OF_RSPEC(2, 3) = 0.25f;
    // Only month 6 is set, so the months column of the KGE line holds just "  6". The NSE line
    // keeps every month from the defaults.
    for (int m = 1; m <= 12; ++m) OF_MON(2, m) = m == 6 ? 1 : 0;
    P_NUM = 3;
    P_NAME(1) = "FK";
    P_NAME(2) = "KBF";
    P_NAME(3) = "TCOR";
    // These evaluated statistics become STATISTIC_VALUES, and OFC_OPT and OFC_NEW become the
    // 0.1000 under OF_opt and OF_new.
    OF_VAL(1) = 0.8f;
    OF_VAL(2) = 0.7f;
    OFC_OPT = 0.1f;
    OFC_NEW = 0.1f;
    OPT_ITER = 0;
    PROJECTINFO = "[none]";
    DATAFILE = "QOBS_test.txt";
    PARAFILE = "params.txt";
    START_YEAR = 2000, START_MONTH = 10, START_DAY = 1, START_HOUR = 0, START_MINUTE = 0;
    END_YEAR = 2001, END_MONTH = 10, END_DAY = 2, END_HOUR = 23, END_MINUTE = 0;
    OPTFILE = "mon.txt";
    OPT_NPOP = 3;
    OPT_SEED = 1976.0f;
}

// resize both pads and cuts. The widths used below are the label length plus 50 bytes for the
// name. For example, " data file: " is 12 characters, so the padded width is 12 + 50.
std::string padded(const std::string& text, std::size_t width) {
    std::string s = text;
    s.resize(width, ' ');
    return s;
}

// Rebuilds the stamp from DATE_VALUES fields 5, 6, 3, 2 and 1, in the order the header prints
// them. Each test reads it right after write_monitor_header.
std::string time_stamp() {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d %02d.%02d.%04d", DATE_VALUES(5), DATE_VALUES(6), DATE_VALUES(3),
                  DATE_VALUES(2), DATE_VALUES(1));
    return text;
}

// The vector is indexed from 1. Each value takes an 11-wide field with four decimals, which gives
// PARAMETER_VALUES.
ParameterVector evaluated_parameters() {
    ParameterVector P_VAL = make_parameter_vector();
    P_VAL(1) = 0.25f;
    P_VAL(2) = 5000.0f;
    P_VAL(3) = -1.5f;
    return P_VAL;
}

// 45 characters for the three names against 33 for their values. STATISTIC_HEADINGS and
// STATISTIC_VALUES are both 22 wide.
const std::string PARAMETER_HEADINGS = "   FK             KBF            TCOR        ";
const std::string STATISTIC_HEADINGS = "     NSE        KGE   ";
const std::string STATISTIC_VALUES = "     0.8000     0.7000";
const std::string PARAMETER_VALUES = "     0.2500  5000.0000    -1.5000";

}  // namespace

TEST(MonitorHeader, HeaderColumnHeaderAndRowOfSceFieldByField) {
    test::ScratchFolder folder("monitor-header");
    set_up("SCE");
    CalibrationPass pass;
    pass.OPT_SETTING = 0.001f;
    pass.OPT_MAXITER = 250;
    write_monitor_header(pass);
    const std::string stamp = time_stamp();
    // No input is given. The column header and the row appear on the console, and the same text
    // appears in the file after the head.
    const std::string console = transcript("", [] {
        write_monitor_column_header();
        write_monitor_row(1, evaluated_parameters());
    });
    // The file is read only after it is closed. The expected file must hold the header, the column
    // header and the row.
    close_monitor_file();

    const std::string header =
        " step     OF_opt     OF_new" + STATISTIC_HEADINGS + PARAMETER_HEADINGS;
    const std::string row = "    0     0.1000     0.1000" + STATISTIC_VALUES + PARAMETER_VALUES;
    // 94 = 27 for step, OF_opt and OF_new, plus 22 statistics, plus 45 parameter headings. The
    // row's 82 = 27 + 22 + 33.
    EXPECT_EQ(header.size(), 94u);
    EXPECT_EQ(row.size(), 82u);
    EXPECT_EQ(console, "\n\nrun of optimization...\n" + header + "\n" + row + "\n");
    const std::string expected =
        "TALVENreg optimization monitor file, " + stamp + "\n"
        "\n"
        "\n"
        "input files:\n" +
        padded(" data file: QOBS_test.txt", 12 + 50) + "\n" +
        padded(" parameter file: params.txt", 17 + 50) + "\n"
        "\n"
        "simulation period:\n"
        " start date: 2000 10  1  0  0\n"
        "   end date: 2001 10  2 23  0\n"
        " time steps:     48\n"
        "\n"
        "methods:\n"
        " optimization method: SCE        \n"
        " parameter modification method: mixed\n"
        "\n"
        "objective function:\n"
        " stat    sb  start   end   log   lag    lower    upper weight months...\n"
        " NSE      1      3    48     0     1     0.00 99999.00 0.7500" + ALL_MONTHS + "\n"
        " KGE      2     10    40     1     2     0.50  1000.00 0.2500  6\n"
        "\n"
        "optimization settings:\n"
        " - convergence criterion PECNTO:  0.00100\n"
        " - number of complexes:           3\n"
        " - initial seed for random numbers:   1976.000    \n" +
        padded(" - file for monitoring optimization: mon.txt", 37 + 50) + "\n"
        " - maximum iterations:    250\n"
        "\n"
        "\n"
        "run of optimization...\n" +
        header + "\n" + row + "\n";
    EXPECT_EQ(test::read_text("output/mon.txt"), expected);
}

// P_MODMETHOD 1 to 4 are printed with the names in this order. The set_up value 3 gives "mixed" in
// the SCE test.
TEST(MonitorHeader, TitleWithProjectAndTheModificationMethods) {
    const char* names[] = {"absolute", "relative", "mixed", "lumped"};
    for (int modification = 1; modification <= 4; ++modification) {
        SCOPED_TRACE(modification);
        test::ScratchFolder folder("monitor-title");
        set_up("Rosenbrock");
        PROJECTINFO = "Upper valley";
        P_MODMETHOD = modification;
        CalibrationPass pass;
        pass.OPT_SETTING = 0.0001f;
        write_monitor_header(pass);
        const std::string stamp = time_stamp();
        close_monitor_file();
        const auto lines = test::split_lines(test::read_text("output/mon.txt"));
        // Rosenbrock has one settings line, so the head has 25 lines. With no OPT_MAXITER given,
        // the last line shows 0 iterations.
        ASSERT_EQ(lines.size(), 25u);
        // A PROJECTINFO other than "[none]" is padded to 50 and takes the place of the program's
        // title.
        EXPECT_EQ(lines[0], padded("Upper valley", 50) + ", " + stamp);
        EXPECT_EQ(lines[14], std::string(" parameter modification method: ") + names[modification - 1]);
        EXPECT_EQ(lines[22], " - accuracy of optimization:  0.00010");
        EXPECT_EQ(lines[23].substr(0, 44), " - file for monitoring optimization: mon.txt");
        EXPECT_EQ(lines[24], " - maximum iterations:      0");
    }
}

TEST(MonitorHeader, ColumnHeaderOfEveryFamilyIsAsWideAsItsRows) {
    struct Case {
        const char* method;
        std::string header;
        std::string row;  // row 0 of the evaluation: particle 1 or one set in the archive
    };
    // Single-objective methods show step and both objective values. PSO adds the particle number.
    // moPSO keeps only the particle. The archive methods show the number of sets. The row argument
    // 1 is printed in the "#" or "#sets" column.
    const Case cases[] = {
        {"Rosenbrock", " step     OF_opt     OF_new", "    0     0.1000     0.1000"},
        {"DDS", " step     OF_opt     OF_new", "    0     0.1000     0.1000"},
        {"DStep", " step     OF_opt     OF_new", "    0     0.1000     0.1000"},
        {"PSO", " step     #     OF_opt     OF_new", "    0     1     0.1000     0.1000"},
        {"moPSO", " step     #", "    0     1"},
        {"Monte Carlo", " step #sets", "    0     1"},
        {"moMC", " step #sets", "    0     1"},
        {"moDDS", " step #sets", "    0     1"},
        {"moDStep", " step #sets", "    0     1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        set_up(c.method);
        const std::string header = c.header + STATISTIC_HEADINGS + PARAMETER_HEADINGS;
        EXPECT_EQ(monitor_column_header(), header);
        const std::string row = monitor_row_text(1, evaluated_parameters());
        EXPECT_EQ(row, c.row + STATISTIC_VALUES + PARAMETER_VALUES);
        // Every heading but the parameters' is as wide as its column; those are 4 wider.
        EXPECT_EQ(header.size(), row.size() + 4 * 3);
    }
}

TEST(MonitorHeader, ValuesThatDoNotFitTheirFieldAndUndefinedValues) {
    set_up("DDS");
    OPT_ITER = 123456;  // six digits in I5
    OFC_OPT = std::numeric_limits<float>::quiet_NaN();
    OFC_NEW = -9999.5f;
    OF_VAL(1) = 100000.0f;
    OF_VAL(2) = -10000.0f;
    ParameterVector P_VAL = make_parameter_vector();
    P_VAL(1) = 99999.5f;
    P_VAL(2) = -0.25f;
    P_VAL(3) = 123456.0f;
    const std::string row = monitor_row_text(1, P_VAL);
    // A value fits only if its text leaves a leading blank in the 11-wide field. -9999.5000 and
    // 99999.5000 have 10 characters and fit. -10000.0000 and 100000.0000 have 11 and are starred.
    // In the five-wide step field, 123456 becomes "*****".
    EXPECT_EQ(row, std::string("*****") + "        NaN" + " -9999.5000" + " **********" + " **********" +
                       " 99999.5000" + "    -0.2500" + " **********");
}

TEST(MonitorHeader, ASecondPassWithTheSameNameReplacesTheFile) {
    test::ScratchFolder folder("monitor-second-pass");
    set_up("moDDS");
    CalibrationPass pass;
    pass.OPT_MAXITER = 10;
    write_monitor_header(pass);
    monitor_line("a row of the first pass");
    close_monitor_file();
    const std::string first = test::read_text("output/mon.txt");
    write_monitor_header(pass);
    close_monitor_file();
    const std::string second = test::read_text("output/mon.txt");
    EXPECT_NE(first.find("a row of the first pass"), std::string::npos);
    EXPECT_EQ(second.find("a row of the first pass"), std::string::npos);
    EXPECT_EQ(second.substr(0, 37), "TALVENreg optimization monitor file, ");
    // The second file lacks only the row written by the first pass, so it is one line shorter.
    EXPECT_EQ(test::split_lines(second).size(), test::split_lines(first).size() - 1);
}

// Closing lines that the file cannot take (here the file-size limit, as a full disk at the last
// write): the line that says so gives the system's reason, as every other failed write does, the
// calibration goes on, and the file ends with the last lines written whole. In a child process:
// the file is recorded as not written for the end of the program.
TEST(MonitorHeader, ClosingLinesThatCannotBeWrittenGiveTheReason) {
    test::ScratchFolder folder("monitor-closing-lines");
    set_up("DDS");
    // The lambda runs in a child, and its exit status comes back here. Codes 2 to 4 mark a failing
    // limit call, and 5 marks a file that changed.
    const int status = test::in_child([] {
        CalibrationPass pass;
        write_monitor_header(pass);
        write_monitor_through();
        // The file as it stands once written through. The closing line added after this point must
        // never reach it.
        const std::string before = test::read_text("output/mon.txt");
        monitor_line("a closing line");
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        rlimit full = limit;
        // A limit equal to the current size lets no further byte into any file. The expected "File
        // too large" is the system's text for that failed write.
        full.rlim_cur = before.size();
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0) std::_Exit(3);
        console_capture_begin();
        close_monitor_file();
        const std::string out = console_capture_end();
        // The old limit comes back before console.txt is written, because otherwise that write
        // would meet the same limit.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(4);
        // The child's memory is not seen by the parent, so the captured console is passed back
        // through a file.
        test::write_text("./console.txt", out);
        // std::_Exit ends the child without running exit handlers or destructors.
        std::_Exit(test::read_text("output/mon.txt") == before ? 0 : 5);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::read_text("console.txt"),
              " ERROR: cannot write the monitor file \"output/mon.txt\": File too large; its last lines are on the "
              "console only.\n");
}
