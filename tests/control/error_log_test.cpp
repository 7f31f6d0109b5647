#include <gtest/gtest.h>
#include <regex.h>

#include <algorithm>
#include <filesystem>

#include "control/error_log.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"

using namespace talven;
using talven::testing::read_file;
using talven::testing::scratch_folder;

namespace {

// The text holds a match of the extended regular expression (POSIX; std::regex makes the compiler
// of the checked build warn inside the standard library).
bool holds_match(const std::string& text, const char* pattern) {
    regex_t re;
    if (::regcomp(&re, pattern, REG_EXTENDED | REG_NOSUB) != 0) return false;
    const bool found = ::regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
    ::regfree(&re);
    return found;
}

std::string log_for(int number) {
    ERROR_NUMBER = number;
    write_error_log();
    return read_file("errorfile.log");
}

}  // namespace

TEST(ErrorLog, LayoutOfEveryNumber) {
    std::filesystem::current_path(scratch_folder("error-log"));
    PROJECTINFO = "Upper basin";
    DATAFILE = "q_data.txt";
    PRECFILE = "prec.txt";
    ZONES_FILE = "cells.txt";

    const std::string log2 = log_for(2);
    EXPECT_TRUE(holds_match(log2, "Upper basin, [0-2][0-9]:[0-5][0-9] [0-3][0-9]\\.[01][0-9]\\.[0-9]{4}\n\n")) << log2;
    EXPECT_NE(log2.find("\n\n Error #:  2\n Error in \"defaults.txt\" - check file\n"
                        " program terminated - restart necessary\n"),
              std::string::npos);

    // Error 5 writes its number twice, the second time in 12 characters without a leading blank.
    const std::string log5 = log_for(5);
    EXPECT_NE(log5.find(" Error #:  5\nError #:            5\n Error in \"q_data.txt\" - check file\n"),
              std::string::npos)
        << log5;

    // Errors 6 and 7 name the data file as its setting holds it, padded with blanks to its 50
    // characters (10 of the name and 40 blanks) before the closing quote.
    const std::string padded = "\"q_data.txt                                        \"";
    EXPECT_NE(log_for(6).find(" Error: cannot find start date in " + padded + " - check file\n"), std::string::npos);
    EXPECT_NE(log_for(7).find(" Error: cannot find end date in " + padded + " - check file\n"), std::string::npos);
    EXPECT_NE(log_for(17).find(" can not find start date in \"prec.txt\" - check file\n"), std::string::npos);
    EXPECT_NE(log_for(20).find(" Error in opening/reading \"cells.txt\" - check file\n"), std::string::npos);
    EXPECT_NE(log_for(88).find(" Error #: 88\n output folder does not exist!\n"), std::string::npos);

    // A number without a message writes no message line; the log is replaced, never appended.
    const std::string log0 = log_for(42);
    EXPECT_NE(log0.find(" Error #: 42\n program terminated - restart necessary\n"), std::string::npos);
    EXPECT_EQ(log0.find("Error #:  2"), std::string::npos);
}

// The log is text: a NUL byte of a file name, given or from its setting, and of the project text
// is written as "<NUL>", never raw.
TEST(ErrorLog, NulBytesAreShownNeverWritten) {
    std::filesystem::current_path(scratch_folder("error-log-nul"));
    PROJECTINFO = std::string_view("Upper\0basin", 11);
    PRECFILE = std::string_view("prec\0zones.txt", 14);
    ERROR_NUMBER = 14;
    for (const bool given : {true, false}) {
        if (given) {
            write_error_log(std::string_view("prec\0zones.txt", 14));
        } else {
            write_error_log();
        }
        const std::string log = read_file("errorfile.log");
        EXPECT_EQ(log.find('\0'), std::string::npos) << given;
        EXPECT_EQ(log.rfind("Upper<NUL>basin, ", 0), 0u) << log;
        EXPECT_NE(log.find("\n Error #: 14\n Error in opening/reading \"prec<NUL>zones.txt\" - check file\n"),
                  std::string::npos)
            << log;
    }
}

// Every other byte of a name or of the project text stands in the log as written, a tab and an
// escape too; only what would end a line or cut it short is written by its name. The log keeps its
// five lines.
TEST(ErrorLog, OnlyWhatBreaksALineIsWrittenByItsName) {
    std::filesystem::current_path(scratch_folder("error-log-control"));
    const struct {
        const char* what;
        std::string in;   // placed between "Upper" and "basin"
        std::string out;  // what stands there in the log
    } cases[] = {
        {"tab", "\t", "\t"},
        {"escape sequence", "\x1b[2J", "\x1b[2J"},
        {"SOH and DEL", "\x01\x7f", "\x01\x7f"},
        {"C1 control CSI", "\xc2\x9b", "\xc2\x9b"},
        {"byte of no UTF-8 character", "\x9b", "\x9b"},
        {"letter outside ASCII", "\xc3\xa9", "\xc3\xa9"},
        {"line feed", "\n", "<LF>"},
        {"vertical tab", "\v", "<VT>"},
        {"form feed", "\f", "<FF>"},
        {"carriage return", "\r", "<CR>"},
        {"next line", "\xc2\x85", "<NEL>"},
        {"line separator", "\xe2\x80\xa8", "<LSEP>"},
        {"paragraph separator", "\xe2\x80\xa9", "<PSEP>"},
    };
    for (const auto& c : cases) {
        PROJECTINFO = "Upper" + c.in + "basin";
        DATAFILE = "q" + c.in + ".txt";
        ERROR_NUMBER = 4;
        write_error_log();
        const std::string log = read_file("errorfile.log");
        EXPECT_EQ(log.rfind("Upper" + c.out + "basin, ", 0), 0u) << c.what << "\n" << log;
        EXPECT_NE(log.find("\n\n Error #:  4\n Discharge Datafile \"q" + c.out +
                           ".txt\" does not exist - check input folder\n program terminated - restart necessary\n"),
                  std::string::npos)
            << c.what << "\n" << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << c.what << "\n" << log;
    }
}

// Where the log cannot be written, its text goes to standard error, where every control byte is
// written by its name, as in any message: a tab as <HT>.
TEST(ErrorLog, LogOnStandardErrorShowsControlBytesByName) {
    std::filesystem::current_path(scratch_folder("error-log-stderr"));
    std::filesystem::create_directory("errorfile.log");
    PROJECTINFO = "Upper\tbasin";
    ERROR_NUMBER = 42;
    ::testing::internal::CaptureStderr();
    write_error_log();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("errorfile.log cannot be written; its content follows:\nUpper<HT>basin, "), std::string::npos)
        << err;
    EXPECT_EQ(err.find('\t'), std::string::npos) << err;
}

// Errors 1, 3 and 4 write one message each, whatever kept the file from being taken (the console
// names the cause): defaults.txt, the parameter file and the data file "do not exist".
TEST(ErrorLog, FileThatCannotBeTakenHasTheOneMessageOfItsNumber) {
    DATAFILE = "QOBS_test.txt";
    const struct {
        int number;
        const char* line;
    } cases[] = {
        {1, " \"defaults.txt\" does not exist - check input folder"},
        {3, " Parameterfile does not exist - check input folder"},
        {4, " Discharge Datafile \"QOBS_test.txt\" does not exist - check input folder"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_message_line(c.number), c.line) << c.number;
}
