// Inputs that a program start reads more than once, given as named pipes (as a process
// substitution gives them): a calibration reads the zone-value files, MetDefaults.txt and
// radmat.par again for every model run, the computation of the monthly temperatures reads the
// temperature file before the run does. Each is refused before its first read, with the error
// number of its file, naming it and saying why; a single run reads a pipe once, as a file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "e2e/calibration_runs.hpp"
#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/fifo_writer.hpp"

using namespace talven::testing;

namespace {

constexpr int HANG_GUARD_SECONDS = 300;

// Set-up answers of a single run whose monthly temperatures are computed from the temperature file.
const std::string SINGLE_RUN_WITH_TMMON = "1\ny\n1\n1\n2\n0\n\n";

}  // namespace

// No writer feeds the pipes: a program that opened one would wait for a writer until the hang
// guard ends it.
TEST(InputsReadAgain, PipesReadMoreThanOnceAreRefusedBeforeTheirFirstRead) {
    const std::string calibration = CALIBRATION_SETUP + "1\n" + FK_EVERY_ZONE_0_TO_1 + SAVE_NOTHING_AND_QUIT;
    const std::string again = ": a calibration reads it again for every model run\n";
    const struct {
        const char* file;
        std::string answers;
        std::string message;
        int error_number;
    } cases[] = {
        {"prec.txt", calibration,
         " Error opening prec.txt\n ERROR: \"input/prec.txt\" (PRECFILE in MetDefaults.txt) is a named pipe, not a "
         "regular file" + again, 14},
        {"MetDefaults.txt", calibration,
         " Error opening MetDefaults.txt\n ERROR: \"input/MetDefaults.txt\" is a named pipe, not a regular file" + again, 13},
        {"radmat.par", calibration,
         " ERROR opening/reading input/radmat.par\n ERROR: \"input/radmat.par\" is a named pipe, not a regular file" + again,
         12},
        {"temp.txt", SINGLE_RUN_WITH_TMMON,
         " Error opening temp.txt\n ERROR: \"input/temp.txt\" (TEMPFILE in MetDefaults.txt) is a named pipe, not a "
         "regular file: the monthly temperatures are computed from it before the model run reads it again\n", 15},
    };
    for (const auto& c : cases) {
        const auto dir = basin_small_copy("read-again");
        const auto file = dir / "input" / c.file;
        ASSERT_TRUE(e2e_fs::exists(file)) << c.file;
        e2e_fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << c.file;
        ChildProgram child(dir, c.answers, 0, ConsoleOut::File);
        ASSERT_TRUE(child.started());
        const int status = child.finish(HANG_GUARD_SECONDS);
        const std::string out = read_file(dir / ".stdout");
        ASSERT_TRUE(WIFEXITED(status)) << c.file << ": ended by signal " << WTERMSIG(status) << "\n" << out;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.file << "\n" << out << child.err();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.file << "\n" << out;
        // Before the first read of any input of the run: the observed discharge is not yet read.
        EXPECT_EQ(out.find("read data..."), std::string::npos) << c.file << "\n" << out;
        EXPECT_NE(read_file(dir / "errorfile.log").find(" Error #: " + std::to_string(c.error_number) + "\n"),
                  std::string::npos)
            << c.file;
        e2e_fs::remove_all(dir);
    }
}

// Every start reads the parameter file more than once (its rows are counted, then stored): a pipe
// in its place is refused before it is opened instead of waiting for a second writer.
TEST(InputsReadAgain, ParameterFileGivenAsPipeIsRefused) {
    const auto dir = basin_small_copy("read-again-parameters");
    const std::string name = default_value(dir, "PARAFILE");
    const auto file = dir / "input" / name;
    ASSERT_TRUE(e2e_fs::exists(file)) << name;
    FifoWriter pipe(file, read_file(file));
    ASSERT_TRUE(pipe.made());
    ChildProgram child(dir, SINGLE_RUN, 0, ConsoleOut::File);
    ASSERT_TRUE(child.started());
    const int status = child.finish(HANG_GUARD_SECONDS);
    const std::string out = read_file(dir / ".stdout") + child.err();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_NE(out.find("ERROR: the parameter file \"input/" + name + "\" is a named pipe, not a regular file: the "
                       "program reads it more than once"),
              std::string::npos)
        << out;
    // Not even the set-up's check that the file exists opens it.
    EXPECT_FALSE(pipe.opened());
    EXPECT_FALSE(e2e_fs::exists(dir / "output" / "parameters.txt"));
    e2e_fs::remove_all(dir);
}

// A single run reads the settings, the data file and each zone-value file once: from pipes they
// give the results of the files. The settings readers look at the line after a key and return to
// it, which a pipe allows only within what has been read of it; the set-up's check that the data
// file exists does not open a pipe.
TEST(InputsReadAgain, SingleRunReadsInputsFromPipes) {
    const auto plain = basin_small_copy("pipe-plain");
    const auto piped = basin_small_copy("pipe-fed");
    std::vector<std::unique_ptr<FifoWriter>> pipes;
    const std::string data_file = default_value(piped, "DATAFILE");
    for (const std::string& name : {std::string("defaults.txt"), std::string("MetDefaults.txt"), std::string("prec.txt"),
                                   data_file}) {
        const auto file = piped / "input" / name;
        pipes.push_back(std::make_unique<FifoWriter>(file, read_file(file)));
        ASSERT_TRUE(pipes.back()->made()) << name;
    }
    const ProgramRun a = run_program(plain, SINGLE_RUN, ONE_THREAD);
    const ProgramRun b = run_program(piped, SINGLE_RUN, ONE_THREAD);
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    for (const auto& pipe : pipes) EXPECT_TRUE(pipe->opened());
    expect_same_results(plain, piped);
}
