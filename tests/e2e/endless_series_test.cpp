// Series files that never end and hold no series: every series file of the fixture basin (the
// zone-value files as text and as binary, the data file, the QSim and additional-inflow files, the
// temperature file of the monthly mean temperatures) as a link to /dev/zero or /dev/urandom. The
// built program ends each run with status 1 and a stop that names the file, well within the hang
// guard: a text file at its first line (far too long, or a value that is no number), a binary file
// of NUL bytes (records dated 0 0 0 0 0 holding zeros, dropped before the start) after the capacity
// of records before the start, one of random bytes at its first value that is no finite number.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <vector>

#include "e2e/child_program.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

std::string longer_line(const std::string& file) {
    return "ERROR: line 1 of \"input/" + file + "\": the line is longer than 1048576 characters";
}

// Records of NUL bytes are dropped before the start up to the capacity of the start search.
std::string no_start_within_capacity(const std::string& file) {
    return " start date not found in " + file + "\n ERROR: \"input/" + file +
           "\" holds no record of the start date 2000-10-01 00:00 within its first 6000000 records, more records"
           " before the start than the program reads - check the file\n";
}

std::string a_device(const std::string& file) {
    return " ERROR: \"input/" + file + "\" (TEMPFILE in MetDefaults.txt) is a device, not a regular file";
}

struct SeriesFile {
    const char* name;
    const char* file;     // in input/, made a link to the device
    bool binary;          // the zone-value files are binary (MetDefaults.txt)
    std::string answers;
    std::string nul_stop;  // the stop for /dev/zero, in the console output or on standard error
    // For /dev/urandom: one of these in the console output, on standard error or in errorfile.log,
    // each naming the file (which stop comes first depends on the bytes).
    std::vector<std::string> random_stops;
};

}  // namespace

TEST(EndlessSeries, DevicesAsSeriesFilesEndNamingTheFile) {
    const std::vector<SeriesFile> files = {
        {"precipitation text", "prec.txt", false, SINGLE_RUN, longer_line("prec.txt"),
         {" Error reading prec.txt\n", " start date not found in prec.txt\n"}},
        {"precipitation binary", "prec.bin", true, SINGLE_RUN, no_start_within_capacity("prec.bin"),
         {" start date not found in prec.bin\n", " Error reading prec.bin\n"}},
        {"data file", "QOBS_test.txt", false, SINGLE_RUN, longer_line("QOBS_test.txt"),
         {" Error in \"QOBS_test.txt\" - check file\n", "\"input/QOBS_test.txt\""}},
        {"QSim file", "QSim_test.txt", false, SINGLE_RUN_WITH_QSIM, longer_line("QSim_test.txt"),
         {"\"input/QSim_test.txt\""}},
        {"additional-inflow file", "addflux.txt", false, SINGLE_RUN, longer_line("addflux.txt"),
         {"\"input/addflux.txt\""}},
        // Read twice (the monthly temperatures, then the model run): a device is refused unread.
        {"monthly temperatures text", "temp.txt", false, SINGLE_RUN_TMMON_CALCULATED, a_device("temp.txt"),
         {a_device("temp.txt")}},
        {"monthly temperatures binary", "temp.bin", true, SINGLE_RUN_TMMON_CALCULATED, a_device("temp.bin"),
         {a_device("temp.bin")}},
    };
    for (const SeriesFile& f : files) {
        for (const char* device : {"/dev/zero", "/dev/urandom"}) {
            const std::string label = std::string(f.name) + " as " + device;
            const auto dir = basin_small_copy("endless-series");
            if (f.binary) write_file(dir / "input" / "MetDefaults.txt", BINARY_MET_DEFAULTS);
            e2e_fs::remove(dir / "input" / f.file);
            e2e_fs::create_symlink(device, dir / "input" / f.file);

            const std::string all = run_to_its_stop(dir, f.answers, label);
            if (device == std::string("/dev/zero")) {
                EXPECT_NE(all.find(f.nul_stop), std::string::npos) << label << "\n" << all;
            } else {
                const std::string seen = all + read_file(dir / "errorfile.log");
                bool named = false;
                for (const std::string& stop : f.random_stops) named = named || seen.find(stop) != std::string::npos;
                EXPECT_TRUE(named) << label << "\n" << seen;
            }
            e2e_fs::remove_all(dir);
        }
    }
}

// The temperature file of the monthly mean temperatures must be a regular file; one of 4 GiB of
// NUL bytes (a sparse file) is refused at its first line as text, after the capacity of records
// before the start as binary.
TEST(EndlessSeries, MonthlyTemperaturesFromAFileOfNulBytes) {
    for (const bool binary : {false, true}) {
        const std::string file = binary ? "temp.bin" : "temp.txt";
        const auto dir = basin_small_copy("endless-tmmon");
        if (binary) write_file(dir / "input" / "MetDefaults.txt", BINARY_MET_DEFAULTS);
        write_file(dir / "input" / file, "");
        e2e_fs::resize_file(dir / "input" / file, std::uintmax_t{4} << 30);
        const std::string all = run_to_its_stop(dir, SINGLE_RUN_TMMON_CALCULATED, file);
        const std::string stop = binary ? no_start_within_capacity(file) : longer_line(file);
        EXPECT_NE(all.find(stop), std::string::npos) << file << "\n" << all;
        e2e_fs::remove_all(dir);
    }
}
