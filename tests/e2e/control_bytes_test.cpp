// Control bytes in the inputs of the built program (a NUL byte, an escape or a bidirectional-text
// control in a data record, a control byte or a lone byte 0x9B in a column name, an escape in a
// file name, a tab in a line of the zones-for-cells file, a control key or a C1 control in UTF-8 in
// a console answer): every message that repeats the input text, on the console or on standard
// error, shows each such byte by its name, and no raw control byte reaches them. errorfile.log, a
// file, holds the input text as written, save what would break its lines.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

using namespace std::string_view_literals;

// The first byte below 32 other than a line end, byte 127, or a byte from 0x80 on (the fixture
// basin and the program's own texts are ASCII: such a byte comes from an input, raw), with its
// position; empty when none.
std::string raw_control_byte_in(std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto b = static_cast<unsigned char>(text[k]);
        if ((b < 32 && text[k] != '\n') || b >= 127)
            return "byte " + std::to_string(b) + " at " + std::to_string(k) + " in \"" + std::string(text.substr(k > 40 ? k - 40 : 0, 80)) + "\"";
    }
    return {};
}

// Line `line` (1-based) of the file with `bytes` put after its token `token` (1-based, tokens
// separated by blanks); the token as it was.
std::string put_after_token(const e2e_fs::path& file, int line, int token, std::string_view bytes) {
    std::string text = read_file(file);
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    std::size_t first = at;
    for (int t = 1; t <= token; ++t) {
        first = text.find_first_not_of(' ', at);
        at = text.find_first_of(" \n", first);
    }
    const std::string was = text.substr(first, at - first);
    text.insert(at, bytes);
    write_file(file, text);
    return was;
}

struct ControlBytes {
    const char* name;
    // Changes the input of the working folder; what the messages must show of it.
    std::function<std::string(const e2e_fs::path&)> change;
    std::string answers = SINGLE_RUN;
    std::string in_log = {};  // what errorfile.log must hold of it, as written
};

}  // namespace

TEST(ControlBytes, InputTextIsShownWithEveryControlByteByName) {
    const auto data = [](const e2e_fs::path& d) { return d / "input" / "QOBS_test.txt"; };
    const std::vector<ControlBytes> cases = {
        {"NUL byte in a discharge value",
         [&](const auto& d) {
             return "ERROR: value 6 of a record in line 8 of \"input/QOBS_test.txt\": '" +
                    put_after_token(data(d), 8, 6, "\0"sv) + "<NUL>' cannot be read as a number\n";
         }},
        {"escape in a year",
         [&](const auto& d) {
             return "ERROR: value 1 of a record in line 9 of \"input/QOBS_test.txt\": '" +
                    put_after_token(data(d), 9, 1, "\x1b[2J"sv) + "<ESC>[2J' cannot be read as a number\n";
         }},
        // A bidirectional-text control (U+202E, right-to-left override) would reorder the rest of
        // the line on a terminal.
        {"right-to-left override in a discharge value",
         [&](const auto& d) {
             return "ERROR: value 7 of a record in line 8 of \"input/QOBS_test.txt\": '" +
                    put_after_token(data(d), 8, 7, "\xe2\x80\xae" "1"sv) + "<RLO>1' cannot be read as a number\n";
         }},
        {"control byte in a column name",
         [&](const auto& d) {
             put_after_token(data(d), 2, 1, "\x02"sv);
             return std::string(" ERROR: the column name \"QOBS_1<STX>\" in line 2 of \"input/QOBS_test.txt\" needs");
         }},
        // A terminal's CSI as the one byte 0x9B (no valid UTF-8) and as the C1 control in UTF-8.
        {"byte 0x9B in a column name",
         [&](const auto& d) {
             put_after_token(data(d), 2, 1, "\x9b" "2J"sv);
             return std::string(" ERROR: the column name \"QOBS_1<0x9B>2J\" in line 2 of \"input/QOBS_test.txt\" needs");
         }},
        {"a C1 control in UTF-8 in a console answer",
         [](const auto&) {
             return std::string("ERROR: cannot read \"console input\": line 1: '1<CSI>2J' cannot be read as a number\n");
         },
         "1\xc2\x9b" "2J\n" + SINGLE_RUN},
        {"escape in the name of the data file",
         [](const auto& d) {
             set_default(d, "DATAFILE", "'QOBS\x1b[31m.txt'");
             return std::string(" ERROR: the data file \"input/QOBS<ESC>[31m.txt\" does not exist\n");
         },
         SINGLE_RUN, " Discharge Datafile \"QOBS\x1b[31m.txt\" does not exist - check input folder\n"},
        {"tab in a row of the zones-for-cells file",
         [](const auto& d) {
             std::string text = fixture_zones_for_cells();
             text.replace(text.find("5 2 2 1\n"), 8, "9\t2 2 1\n");
             write_file(d / "input" / "zones_for_cells.txt", text);
             return std::string(": \"9<HT>2 2 1\" names no zone of the basin\n");
         }},
        {"control key in a console answer",
         [](const auto&) { return std::string("ERROR: cannot read \"console input\": line 1: '1<SOH>' cannot be read as a number\n"); },
         "1\x01\n" + SINGLE_RUN},
    };
    for (const ControlBytes& c : cases) {
        const auto dir = basin_small_copy("control-bytes");
        const std::string shown = c.change(dir);
        const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        const std::string log = read_file(dir / "errorfile.log");
        EXPECT_NE((r.out + r.err).find(shown), std::string::npos) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(raw_control_byte_in(r.out), "") << c.name;
        EXPECT_EQ(raw_control_byte_in(r.err), "") << c.name;
        EXPECT_NE(log.find(c.in_log), std::string::npos) << c.name << "\n" << log;
        e2e_fs::remove_all(dir);
    }
}
