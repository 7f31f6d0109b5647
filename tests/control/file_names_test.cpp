// The rule of input file names and the name a line gives as written.
#include <gtest/gtest.h>

#include <string>

#include "control/file_names.hpp"

using namespace talven;

namespace {

std::string repeated(const std::string& piece, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += piece;
    return s;
}

}  // namespace

// A setting holds bytes: a letter outside ASCII takes two of them in UTF-8, so 25 times "é" (50
// bytes) fits a setting of 50 and 26 times (52 bytes, 26 letters) does not. An empty name names
// no file at all.
TEST(FileNames, InputNameFaults) {
    struct Case {
        std::string name;
        NameFault fault;
        std::string text;  // what follows "the file name of KEY in FILE "
    };
    const std::string e_acute = "\xC3\xA9";
    const std::string fits = repeated(e_acute, 25);
    const std::string too_long = repeated(e_acute, 26);
    const Case cases[] = {
        {"prec.txt", NameFault::None, ""},
        {fits, NameFault::None, ""},
        {std::string(50, 'x'), NameFault::None, ""},
        {"", NameFault::Empty, "is empty"},
        {too_long, NameFault::TooLong, "(" + too_long + ") is longer than the 50 bytes of its setting"},
        {std::string(51, 'x'), NameFault::TooLong, "(" + std::string(51, 'x') + ") is longer than the 50 bytes of its setting"},
        {std::string("a\0b", 3), NameFault::Nul, "holds a NUL character"},
        {"../prec.txt", NameFault::Outside,
         "(../prec.txt) must be a relative name inside the working folder, without a \"..\" folder part"},
        {"/data/prec.txt", NameFault::Outside,
         "(/data/prec.txt) must be a relative name inside the working folder, without a \"..\" folder part"},
        {"sub/prec.txt", NameFault::None, ""},
        {"Q:obs.txt", NameFault::None, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input_name_fault(c.name, 50), c.fault) << c.name;
        EXPECT_EQ(name_fault_text(c.fault, c.name, 50), c.text) << c.name;
    }
}

// A value line through the reader and the rule of names: blanks and tabs around a quoted name are
// no part of it, inside the quotes they stay between the words; an unquoted name ends at its
// slash, a quoted one keeps it; a colon is a character of a name. A line whose first item is an
// unquoted slash gives no name (the setting keeps its value); a quoted absolute name or ".." part
// is refused.
TEST(FileNames, NameAsWritten) {
    struct Case {
        std::string line;
        bool given;
        std::string name;
        NameFault fault = NameFault::None;
    };
    const Case cases[] = {
        {"'  my file.txt  '", true, "my file.txt"},
        {"\"\tmy file.txt\t \"", true, "my file.txt"},
        {"' \t my\tfile.txt \t'", true, "my\tfile.txt"},
        {"\tprec.txt\t! a comment", true, "prec.txt"},
        {"sub/prec.txt", true, "sub"},
        {"Qobs_01031500.txt/extra", true, "Qobs_01031500.txt"},
        {"'sub/prec.txt'", true, "sub/prec.txt"},
        {"\"sub/deeper/prec.txt\"/more", true, "sub/deeper/prec.txt"},
        {"Q:obs.txt", true, "Q:obs.txt"},
        {"'Q:obs/p:1.txt'", true, "Q:obs/p:1.txt"},
        {"\"\"", true, "", NameFault::Empty},
        {"' \t '", true, "", NameFault::Empty},
        {"'/etc/prec.txt'", true, "/etc/prec.txt", NameFault::Outside},
        {"'../prec.txt'", true, "../prec.txt", NameFault::Outside},
        {"'sub/../../prec.txt'", true, "sub/../../prec.txt", NameFault::Outside},
        {"../prec.txt", true, "..", NameFault::Outside},
        {"/", false, ""},
        {"  / the rest", false, ""},
        {"/x.txt", false, ""},
        {" \t/etc/prec.txt", false, ""},
    };
    for (const Case& c : cases) {
        std::string name = "earlier.txt";
        EXPECT_EQ(settings_file_name(c.line, name), c.given) << c.line;
        if (!c.given) {
            EXPECT_EQ(name, "earlier.txt") << c.line;
            continue;
        }
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(file_name_as_written(c.line), c.name) << c.line;
        EXPECT_EQ(input_name_fault(name, 50), c.fault) << c.line;
    }
}
