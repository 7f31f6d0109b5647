// The key files met by the built program in the fixture basin: a pipe of endless blank lines as
// defaults.txt or MetDefaults.txt is refused at its line 10 001 under the error number of its
// file; a key line the reader never reaches, and a key on the last line without its value, are
// said at the run, which otherwise gives the results of the file without them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/wait.h>

#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/fifo_writer.hpp"

using namespace talven::testing;

namespace {

constexpr int HANG_GUARD_SECONDS = 300;

long count_lines(const std::string& text) {
    long n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

std::string repeated(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

// The refusal of line 10 001 of a key file of input/.
std::string beyond_bound(const std::string& file) {
    return " ERROR: line 10001 of \"input/" + file +
           "\": the input goes on beyond line 10000, more lines than a key file holds - check the file\n";
}

}  // namespace

TEST(KeyFiles, EndlessBlankLinesAreRefused) {
    struct Case {
        const char* file;
        std::string message;
        int error_number;
    };
    const Case cases[] = {
        {"defaults.txt", beyond_bound("defaults.txt"), 2},
        {"MetDefaults.txt", beyond_bound("MetDefaults.txt"), 13},
    };
    for (const Case& c : cases) {
        const auto dir = basin_small_copy("key-file-endless");
        FifoWriter pipe(dir / "input" / c.file, "", "\n");
        ASSERT_TRUE(pipe.made()) << c.file;
        ChildProgram child(dir, SINGLE_RUN, 0, ConsoleOut::File);
        ASSERT_TRUE(child.started()) << c.file;
        const int status = child.finish(HANG_GUARD_SECONDS);
        const std::string all = read_file(dir / ".stdout") + child.err();
        ASSERT_TRUE(WIFEXITED(status)) << c.file << ": ended by signal " << WTERMSIG(status) << "\n" << all;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.file << "\n" << all;
        EXPECT_NE(all.find(c.message), std::string::npos) << c.file << "\n" << all;
        const std::string log = read_file(dir / "errorfile.log");
        EXPECT_NE(log.find(" Error #: " + std::string(c.error_number < 10 ? " " : "") + std::to_string(c.error_number) + "\n"),
                  std::string::npos)
            << c.file << "\n" << log;
        e2e_fs::remove_all(dir);
    }
}

// defaults.txt gets 200 comment lines and then a key that would change the run (SPINUP); the
// MetDefaults.txt a key on its last line without a value line. Each is said in one warning line;
// neither key is taken, so the results are those of the files as they were.
TEST(KeyFiles, KeysNotReadAreSaidAtTheRun) {
    const auto plain = basin_small_copy("key-file-plain");
    const auto changed = basin_small_copy("key-file-warned");
    const auto defaults = changed / "input" / "defaults.txt";
    const auto met = changed / "input" / "MetDefaults.txt";
    const std::string defaults_text = read_file(defaults);
    const std::string met_text = read_file(met);
    write_file(defaults, defaults_text + repeated("! note\n", 200) + "SPINUP\n5\n");
    write_file(met, met_text + "ETPCONTROL\n");
    const ProgramRun a = run_program(plain, SINGLE_RUN, ONE_THREAD);
    const ProgramRun b = run_program(changed, SINGLE_RUN, ONE_THREAD);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    // The key after the file's lines and the 200 comment lines.
    const std::string key_unread = " Warning: the key SPINUP on line " + std::to_string(count_lines(defaults_text) + 201) +
                                   " of \"defaults.txt\" is not read: keys are looked for on the first 200 lines only "
                                   "(blank lines and value lines not counted)\n";
    const std::string value_missing = " Warning: MetDefaults.txt ends before the value of the key ETPCONTROL on line " +
                                      std::to_string(count_lines(met_text) + 1) + "\n";
    for (const std::string& warning : {key_unread, value_missing}) {
        const auto at = b.out.find(warning);
        EXPECT_NE(at, std::string::npos) << warning << b.out;
        EXPECT_EQ(b.out.find(warning, at + 1), std::string::npos) << "said twice: " << warning;
        EXPECT_EQ(a.out.find(" Warning: "), std::string::npos) << a.out;
    }
    expect_same_results(plain, changed);
}

// A stop of a key file writes the lines of its file's error first and then one line of the program;
// no warning stands before them. For a key not given that line says what the warning would have
// said: the file ends before the value of a key, or keys are looked for on the first 200 lines only.
TEST(KeyFiles, AStopWritesTheErrorsLinesFirstAndNoWarning) {
    struct Case {
        const char* name;
        const char* file;
        std::function<std::string(const std::string&)> change;
        std::string lines;  // the error's lines and the program's line, as they end the run
        int error_number;
    };
    const std::string defaults_error = "\n Error in defaults file\n Press key to terminate\n";
    const std::string met_error = "\n\n Error opening MetDefaults.txt\n";
    const Case cases[] = {
        {"defaults.txt without the value line of its last key", "defaults.txt",
         [](const std::string& text) { return text.substr(0, text.rfind("addflux.txt")); },
         defaults_error + " ERROR: \"defaults.txt\" ends before the value of the key ADDFLUXFILE on line 33\n", 2},
        // SPINUP moved behind 200 comment lines, which the file's 32 other lines push beyond the
        // lines looked at.
        {"a key of defaults.txt beyond the lines looked at", "defaults.txt",
         [](const std::string& text) {
             const auto at = text.find("SPINUP");
             const auto value_end = text.find('\n', text.find('\n', at) + 1) + 1;
             return text.substr(0, at) + text.substr(value_end) + repeated("! note\n", 200) +
                    text.substr(at, value_end - at);
         },
         defaults_error + " ERROR: \"defaults.txt\" gives no value of the key SPINUP on the first 200 lines, where "
                          "keys are looked for; it may stand beyond them\n",
         2},
        // A key given twice, the second time beyond the lines looked at, is not taken, and a name
        // is refused: the refusal comes first, and the warning not at all.
        {"a name refused, a key given again beyond the lines looked at", "defaults.txt",
         [](const std::string& text) {
             std::string changed = text;
             changed.replace(changed.find("runoff.txt"), 10, "'../r.txt'");
             return changed + repeated("! note\n", 200) + "SPINUP\n5\n";
         },
         defaults_error + " ERROR: RUNOFFFILE in \"defaults.txt\": a result file name must be a relative name inside"
                          " output/, without \"\\\" or a \"..\" folder part (read: ../r.txt)\n",
         2},
        {"every key of MetDefaults.txt beyond the lines looked at", "MetDefaults.txt",
         [](const std::string& text) { return repeated("! note\n", 200) + text; },
         met_error + " ERROR: \"input/MetDefaults.txt\" holds none of the keys ASCIIorBIN, PRECFILE, TEMPFILE, "
                     "ETPCONTROL, ETPFILE on the first 200 lines, where keys are looked for; they may stand beyond them\n",
         13},
    };
    for (const Case& c : cases) {
        const auto dir = basin_small_copy("key-file-stop");
        const auto file = dir / "input" / c.file;
        write_file(file, c.change(read_file(file)));
        const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.lines), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_EQ(r.out.find("Warning"), std::string::npos) << c.name << "\n" << r.out;
        const std::string number = std::to_string(c.error_number);
        EXPECT_NE(read_file(dir / "errorfile.log").find(" Error #: " + std::string(2 - number.size(), ' ') + number),
                  std::string::npos)
            << c.name;
        e2e_fs::remove_all(dir);
    }
}
