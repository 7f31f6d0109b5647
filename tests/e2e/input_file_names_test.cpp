// File names of defaults.txt and MetDefaults.txt met by the built program in the fixture basin: a
// name longer than its setting, holding a NUL or empty is refused naming the key, even when the
// name cut to the setting's length is a file in input/ (which the program would otherwise read),
// and errorfile.log names a refused name of MetDefaults.txt as written (a NUL in it shown as
// "<NUL>"); a quoted name whose closing quote is missing is refused, at a prompt as in the
// settings files; names of exactly the setting's length, quoted with blanks around them, give the
// results of the plain names; a result-file name of a folder in output/ stops the run before any
// result is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// Replaces the value line that follows KEY in input/<file>.
void set_value(const e2e_fs::path& dir, const std::string& file, const std::string& key, const std::string& value) {
    const auto path = dir / "input" / file;
    const std::string text = read_file(path);
    const auto at = text.find(key + "\n");
    ASSERT_NE(at, std::string::npos) << file << " " << key;
    const auto value_start = at + key.size() + 1;
    const auto value_end = text.find('\n', value_start);
    write_file(path, text.substr(0, value_start) + value + text.substr(value_end));
}

// A file name setting of the fixture basin: the settings file and key, the file it names, the
// length of the setting and the error number of a refused name.
struct NameKey {
    std::string file;
    std::string key;
    std::string named;
    std::size_t field;
    int error;
};

const std::vector<NameKey> NAME_KEYS = {
    {"defaults.txt", "DATAFILE", "QOBS_test.txt", 50, 2},
    {"defaults.txt", "PARAFILE", "params.txt", 50, 2},
    {"defaults.txt", "WRITERASTERS", "zones_for_cells.txt", 100, 2},
    {"defaults.txt", "ADDFLUXFILE", "addflux.txt", 50, 2},
    {"MetDefaults.txt", "PRECFILE", "prec.txt", 50, 14},
    {"MetDefaults.txt", "TEMPFILE", "temp.txt", 50, 15},
};

std::string logged_number(const e2e_fs::path& dir) {
    const std::string log = read_file(dir / "errorfile.log");
    const auto at = log.find(" Error #: ");
    return at == std::string::npos ? "" : log.substr(at + 10, 2);
}

// The text without the lines that name the data, parameter and additional-inflow files (the
// report headers do).
std::string without_input_names(const std::string& text) {
    return without_lines(text, [](const std::string& line) {
        return line.starts_with(" data file: ") || line.starts_with(" parameter file: ") ||
               line.starts_with(" addflux file: ");
    });
}

}  // namespace

TEST(InputFileNames, NamesLongerThanTheirSettingWithANulOrEmptyAreRefusedNamingTheKey) {
    for (const NameKey& k : NAME_KEYS) {
        const bool met = k.file == "MetDefaults.txt";
        const std::string in = met ? " in MetDefaults.txt " : " in \"defaults.txt\" ";
        const std::string head = " ERROR: the file name of " + k.key + in;
        const std::string cut(k.field, 'A');
        const std::string longer = cut + "_other.txt";
        // 26 letters of two bytes each: longer than a setting of 50 bytes.
        std::string two_byte_letters;
        for (int n = 0; n < 26; ++n) two_byte_letters += "\xC3\xA9";
        struct Form {
            std::string value, message;
            std::string logged;  // the name in the log of a MetDefaults.txt name
        };
        const std::string bytes = " bytes of its setting\n";
        // An empty name of the parameter or data file is refused by the set-up's test of the file,
        // with the file's own error (3, 4).
        const bool tested_at_set_up = k.key == "DATAFILE" || k.key == "PARAFILE";
        const std::string empty = !tested_at_set_up ? head + "is empty\n"
                                  : k.key == "DATAFILE" ? std::string(" ERROR: the data file has an empty name\n")
                                                        : std::string(" ERROR: the parameter file has an empty name\n");
        std::vector<Form> forms = {
            {longer, head + "(" + longer + ") is longer than the " + std::to_string(k.field) + bytes, longer},
            {std::string("QOBS\0test.txt", 13), head + "holds a NUL character\n", "QOBS<NUL>test.txt"},
            {"\"\"", empty, ""},
            {"' \t '", empty, ""},
        };
        // A lone slash keeps the setting: empty for every setting but WRITERASTERS, which has a name.
        if (k.key != "WRITERASTERS") forms.push_back({"/", empty, ""});
        if (k.field == 50)
            forms.push_back({two_byte_letters, head + "(" + two_byte_letters + ") is longer than the 50" + bytes, two_byte_letters});
        for (const Form& f : forms) {
            SCOPED_TRACE(k.key + " " + f.value);
            const auto dir = basin_small_copy("input-names-refused");
            // The name cut to the setting would read this file.
            e2e_fs::copy_file(dir / "input" / k.named, dir / "input" / cut);
            set_value(dir, k.file, k.key, f.value);
            const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.out.find(f.message), std::string::npos) << r.out << r.err;
            EXPECT_EQ(r.out.find('\0'), std::string::npos);
            EXPECT_EQ(r.out.find("#### End of program ####"), std::string::npos);
            const int error = f.message == empty && tested_at_set_up ? (k.key == "DATAFILE" ? 4 : 3) : k.error;
            EXPECT_EQ(logged_number(dir), (error < 10 ? " " : "") + std::to_string(error));
            if (met) {
                EXPECT_NE(read_file(dir / "errorfile.log").find(" Error in opening/reading \"" + f.logged + "\" - check file\n"),
                          std::string::npos)
                    << read_file(dir / "errorfile.log");
            }
            // The log is text: a NUL of the name is shown, never written.
            EXPECT_EQ(read_file(dir / "errorfile.log").find('\0'), std::string::npos);
            // A name of MetDefaults.txt that opens nothing stands after "Error opening " as written
            // (an empty one as nothing), before the line that says what is wrong with it.
            if (met) {
                EXPECT_NE(r.out.find(" Error opening " + f.logged + "\n" + f.message), std::string::npos) << r.out;
            }
            EXPECT_FALSE(e2e_fs::exists(dir / "output" / "stats.txt"));
            e2e_fs::remove_all(dir);
        }
    }
}

TEST(InputFileNames, NamesOfTheSettingsLengthQuotedWithBlanksGiveTheResultsOfThePlainNames) {
    const auto plain = basin_small_copy("input-names-plain");
    const auto renamed = basin_small_copy("input-names-whole");
    char letter = 'a';
    for (const NameKey& k : NAME_KEYS) {
        const std::string whole = std::string(k.field - 4, letter++) + ".txt";
        e2e_fs::rename(renamed / "input" / k.named, renamed / "input" / whole);
        set_value(renamed, k.file, k.key, "'  " + whole + "  '");
    }
    const ProgramRun a = run_program(plain, SINGLE_RUN, ONE_THREAD);
    const ProgramRun b = run_program(renamed, SINGLE_RUN, ONE_THREAD);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    const auto fa = output_files(plain), fb = output_files(renamed);
    ASSERT_EQ(output_names(plain), output_names(renamed));
    for (const auto& [name, text] : fa) {
        EXPECT_TRUE(without_input_names(without_time_stamp(text)) == without_input_names(without_time_stamp(fb.at(name))))
            << name << " differs";
    }
    // The statistics file names the data file as written, whole.
    EXPECT_NE(fb.at("stats.txt").find(" data file: " + std::string(46, 'a') + ".txt"), std::string::npos);
}

TEST(InputFileNames, AResultFileNameOfAFolderStopsBeforeAnyResultIsWritten) {
    const auto dir = basin_small_copy("result-name-folder");
    e2e_fs::create_directories(dir / "output" / "runoff.txt");
    const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(" Error in defaults file\n Press key to terminate\n"
                         " ERROR: RUNOFFFILE in \"defaults.txt\": output/runoff.txt is a folder\n"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(logged_number(dir), " 2");
    EXPECT_TRUE(output_names(dir).empty());
    e2e_fs::remove_all(dir);
}

// On a copy of the example: an unquoted file name ends at its slash, a quoted one keeps it (files
// in folders below input/ and output/), a colon is a character of a name like any other, and a
// value line that begins with an unquoted slash ("/elsewhere.txt") gives no value, so the name of
// the key's earlier line stands. The run gives the results of the plain names; quoted names that
// lead out of input/ are still refused with the defaults error.
TEST(InputFileNames, AnUnquotedNameEndsAtItsSlashAQuotedOneKeepsIt) {
    const auto plain = example_copy("names-plain");
    const auto dir = example_copy("names-slashes");
    e2e_fs::create_directories(dir / "input" / "forcing");
    e2e_fs::rename(dir / "input" / "prec_zones.txt", dir / "input" / "forcing" / "prec_zones.txt");
    e2e_fs::rename(dir / "input" / "para_01031500.txt", dir / "input" / "para:01031500.txt");
    e2e_fs::create_directories(dir / "output" / "runs");
    set_value(dir, "defaults.txt", "DATAFILE", "Qobs_01031500.txt/extra");
    set_value(dir, "defaults.txt", "PARAFILE", "para:01031500.txt");
    set_value(dir, "defaults.txt", "RUNOFFFILE", "'runs/runoff_01031500.txt'");
    set_value(dir, "defaults.txt", "STATSFILE", "stats_01031500.txt/old");
    write_file(dir / "input" / "defaults.txt", read_file(dir / "input" / "defaults.txt") + "DATAFILE\n/elsewhere.txt\n");
    set_value(dir, "MetDefaults.txt", "PRECFILE", "\"forcing/prec_zones.txt\"");
    set_value(dir, "MetDefaults.txt", "TEMPFILE", "temp_zones.txt/older");
    const ProgramRun a = run_program(plain, RUN_MODE_2, ONE_THREAD);
    const ProgramRun b = run_program(dir, RUN_MODE_2, ONE_THREAD);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    EXPECT_FALSE(e2e_fs::exists(dir / "output" / "runoff_01031500.txt"));
    const std::string runoff = read_file(dir / "output" / "runs" / "runoff_01031500.txt");
    EXPECT_TRUE(without_input_names(without_time_stamp(runoff)) ==
                without_input_names(without_time_stamp(read_file(plain / "output" / "runoff_01031500.txt"))));
    const std::string stats = read_file(dir / "output" / "stats_01031500.txt");
    EXPECT_TRUE(without_input_names(without_time_stamp(stats)) ==
                without_input_names(without_time_stamp(read_file(plain / "output" / "stats_01031500.txt"))));
    EXPECT_NE(stats.find(" data file: Qobs_01031500.txt "), std::string::npos) << stats;
    EXPECT_NE(stats.find(" parameter file: para:01031500.txt "), std::string::npos) << stats;
    e2e_fs::remove_all(dir);
    e2e_fs::remove_all(plain);

    for (const char* name : {"'/tmp/para_01031500.txt'", "'forcing/../../para_01031500.txt'"}) {
        const auto refused = example_copy("names-refused");
        set_value(refused, "defaults.txt", "PARAFILE", name);
        const ProgramRun r = run_program(refused, RUN_MODE_2, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << name;
        // The lines of error 2 first, then the line that says what is wrong with the name.
        EXPECT_NE(r.out.find(" Error in defaults file\n Press key to terminate\n ERROR: the file name of PARAFILE"),
                  std::string::npos)
            << name << "\n" << r.out;
        EXPECT_NE(r.out.find("must be a relative name inside the working folder, without a \"..\" folder part\n"),
                  std::string::npos)
            << name << "\n" << r.out;
        EXPECT_EQ(logged_number(refused), " 2") << name;
        e2e_fs::remove_all(refused);
    }
}
