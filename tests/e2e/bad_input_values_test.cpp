// Values that are valid number tokens but no valid input never reach the model: each row puts one
// such value into one file of the fixture basin, and the program must stop with exit status 1 and
// a message that names the file, never end normally with NaN discharge or wrong statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_basins.hpp"
#include "e2e/parameter_file_edits.hpp"

using namespace talven::testing;

namespace {

struct BadValue {
    const char* name;
    const char* file;    // the file the message must name
    std::string reason;  // and what it says about the value
    std::function<void(const e2e_fs::path&)> edit;
    std::string answers = SINGLE_RUN;
};

// Runs the fixture basin with the file changed as the case says: the run must stop with exit
// status 1 and a message naming the file and the reason, never end normally.
void expect_refused(const BadValue& c, const std::string& folder) {
    const auto dir = basin_small_copy(folder);
    c.edit(dir);
    if (::testing::Test::HasFatalFailure()) return;
    const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.file), std::string::npos) << c.name << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.reason), std::string::npos) << c.name << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.find("#### End of program ####"), std::string::npos) << c.name;
    e2e_fs::remove_all(dir);
}

}  // namespace

TEST(BadInputValues, EveryNonFiniteOrOutOfRangeValueStopsTheRunNamingItsFile) {
    const auto in = [](const e2e_fs::path& dir, const char* f) { return dir / "input" / f; };
    const std::vector<BadValue> cases = {
        {"radiation NaN", "radmat.par", "'nan' is not a finite number", [&](const auto& d) { replace_token(in(d, "radmat.par"), 3, 5, "nan"); }},
        {"temperature Infinity", "temp.txt", "'Infinity' is not a finite number", [&](const auto& d) { replace_token(in(d, "temp.txt"), 200, 8, "Infinity"); }},
        {"precipitation NaN", "prec.txt", "'nan' is not a finite number", [&](const auto& d) { replace_token(in(d, "prec.txt"), 300, 6, "nan"); }},
        {"precipitation beyond the float range", "prec.txt", "'1e39' is not a finite number",
         [&](const auto& d) { replace_token(in(d, "prec.txt"), 40, 7, "1e39"); }},
        {"additional inflow NaN", "addflux.txt", "", [&](const auto& d) { replace_token(in(d, "addflux.txt"), 60, 6, "nan"); }},
        {"additional inflow at a missing-value marker", "addflux.txt",
         "in line 60 of \"input/addflux.txt\": 1e+20 is above 1e+15 m3/s, the largest inflow",
         [&](const auto& d) { replace_token(in(d, "addflux.txt"), 60, 6, "1e20"); }},
        {"observed discharge NaN", "QOBS_test.txt", "'nan' is not a finite number",
         [&](const auto& d) { replace_token(in(d, "QOBS_test.txt"), 500, 6, "nan"); }},
        {"zone area infinite", "params.txt", "",
         [&](const auto& d) { replace_token(in(d, "params.txt"), 4, parameter_column(d, "DFZON_"), "inf"); }},
        {"surface-runoff time constant 0", "params.txt", "column TAB1_: the value 0 must be above 0",
         [&](const auto& d) { replace_token(in(d, "params.txt"), 3, parameter_column(d, "TAB1_"), "0"); }},
        {"new-snow density 0", "params.txt", "column NSRHOMAX_: the value 0 must be above 0",
         [&](const auto& d) { replace_token(in(d, "params.txt"), 3, parameter_column(d, "NSRHOMAX_"), "0"); }},
        {"zones-for-cells weight infinite", "zones_for_cells", "a table row needs four numbers",
         [&](const auto& d) { replace_token(in(d, "zones_for_cells.txt"), 17, 4, "inf"); }},
        // A grid of no columns is taken, but no table row lies on it.
        {"zones-for-cells without columns", "zones_for_cells",
         "line 17: the cell at grid row 1, column 1 lies outside the grid of 2 rows and 0 columns",
         [&](const auto& d) { replace_token(in(d, "zones_for_cells.txt"), 8, 2, "0"); }},
        // Taken by the reader; the run stops at its first step.
        {"output type 99", "check defaults file", "No valid OUTPUTTYPE selected", [](const auto& d) { set_default(d, "OUTPUTTYPE", "99"); }},
    };
    for (const BadValue& c : cases) {
        expect_refused(c, "bad-value");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// A number that is finite as written but beyond the range of the 32-bit real it is stored in is
// refused like a non-finite one, by every reader whose values go into 32-bit reals; the largest
// 32-bit magnitude is kept where the value's range allows it, and so is a 64-bit value beyond the
// 32-bit range in a column held in 64 bits.
TEST(BadInputValues, ValuesBeyondThe32BitRangeAreRefusedAndTheLargestAreKept) {
    const auto in = [](const e2e_fs::path& dir, const char* f) { return dir / "input" / f; };
    const auto params = [&](int line, const char* column, const char* value) {
        return [=](const e2e_fs::path& d) { replace_token(in(d, "params.txt"), line, parameter_column(d, column), value); };
    };
    const std::string beyond = " is not a finite number within the range of a 32-bit real";
    const std::vector<BadValue> refused = {
        {"zone area", "params.txt", "zone row 2 (line 4):\n column DFZON_: the value 1e+39" + beyond, params(4, "DFZON_", "1e39")},
        {"routing lag", "params.txt", "zone row 1 (line 3):\n column TAB4_: the value 1e+39" + beyond, params(3, "TAB4_", "1e39")},
        {"spare value", "params.txt", "zone row 5 (line 7):\n column SPARE1_: the value -1e+300" + beyond,
         params(7, "SPARE1_", "-1e300")},
        {"temperature", "temp.txt", "'-1e300' is not a finite number", [&](const auto& d) { replace_token(in(d, "temp.txt"), 50, 9, "-1e300"); }},
        {"observed discharge", "QOBS_test.txt", "'1e39' is not a finite number",
         [&](const auto& d) { replace_token(in(d, "QOBS_test.txt"), 500, 6, "1e39"); }},
        {"additional inflow", "addflux.txt", "'1e39' is not a finite number",
         [&](const auto& d) { replace_token(in(d, "addflux.txt"), 60, 6, "1e39"); }},
        {"radiation", "radmat.par", "'1e39' is not a finite number", [&](const auto& d) { replace_token(in(d, "radmat.par"), 3, 5, "1e39"); }},
        {"grid no-data value", "zones_for_cells.txt, line 13", "'-1e39' is not a finite number",
         [&](const auto& d) { replace_token(in(d, "zones_for_cells.txt"), 13, 2, "-1e39"); }},
        {"cell weight", "zones_for_cells.txt, line 17", "value 4: '1e39' is not a finite number",
         [&](const auto& d) { replace_token(in(d, "zones_for_cells.txt"), 17, 4, "1e39"); }},
    };
    for (const BadValue& c : refused) {
        expect_refused(c, "beyond-float");
        if (::testing::Test::HasFatalFailure()) return;
    }

    // Kept: the largest 32-bit magnitude in a column without a range (and in one of 64 bits a
    // value beyond it), a value that rounds to it as an observed discharge (negative: a missing
    // value), and a grid corner beyond the 32-bit range, which is not read but copied into every
    // grid file as it stands.
    const auto dir = basin_small_copy("largest-float");
    params(3, "SPARE1_", "3.4028234e38")(dir);
    params(4, "SPARE2_", "-3.40282356e38")(dir);
    params(5, "X_COORD", "1e300")(dir);
    replace_token(in(dir, "zones_for_cells.txt"), 10, 2, "1e39");
    replace_token(in(dir, "QOBS_test.txt"), 500, 6, "-3.4028234e38");
    const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("#### End of program ####"), std::string::npos) << r.out;
    int grids = 0;
    for (const auto& grid : e2e_fs::directory_iterator(dir / "output" / "grid" / "SWE")) {
        EXPECT_NE(read_file(grid.path()).find("xllcorner 1e39"), std::string::npos) << grid.path();
        ++grids;
    }
    EXPECT_EQ(grids, 3);
    e2e_fs::remove_all(dir);
}

// The largest additional inflow at every step: the run ends normally, the inflow reaches the basin
// outlet, and every simulated discharge and statistic is a finite number.
TEST(BadInputValues, TheLargestAdditionalInflowKeepsRunoffAndStatisticsFinite) {
    const auto dir = basin_small_copy("largest-inflow");
    const auto addflux = dir / "input" / "addflux.txt";
    replace_tokens(addflux, 7, 0, 6, "1e15");  // every record after the six header lines
    if (::testing::Test::HasFatalFailure()) return;
    const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    // The binary runoff file: the number of simulated subbasins, then per step five date fields and
    // the observed and simulated discharge of subbasins 1 and 2.
    const std::string bin = read_file(dir / "output" / "TALVEN.runoffB");
    ASSERT_EQ(bin.size() % 4, 0u);
    std::vector<float> words(bin.size() / 4);
    std::memcpy(words.data(), bin.data(), bin.size());
    for (std::size_t k = 0; k < words.size(); ++k) ASSERT_TRUE(std::isfinite(words[k])) << "word " << k;
    const std::size_t outlet_step_100 = 1 + 99 * 9 + 5 + 3;
    ASSERT_LT(outlet_step_100, words.size());
    EXPECT_GT(words[outlet_step_100], 0.99e15f);
    EXPECT_LT(words[outlet_step_100], 1.01e15f);

    const std::string stats = read_file(dir / "output" / "stats.txt");
    EXPECT_FALSE(stats.empty());
    EXPECT_EQ(stats.find("NaN"), std::string::npos) << stats;
    EXPECT_EQ(stats.find("Infinity"), std::string::npos) << stats;
    e2e_fs::remove_all(dir);
}

// A value that is not a number: every series file says it on the console, as its other faults of a
// record, in one wording that names the value, the record (by its step and date in the period), the
// line and the file; the data file and the zone-value files under the error number of the part
// being read, in errorfile.log too. The fixture's files hold 24 hourly records before the start
// record of 2000-10-01 00:00, after a head of 4 lines (data file), 6 (additional inflows), 5 (QSim)
// or none (zone values); the data file names a record of the period by the step before it, as its
// records lay out the time axis.
TEST(BadInputValues, AValueThatIsNoNumberInASeriesFileIsNamedWithItsRecord) {
    const std::string pad = std::string(50 - 11, ' ');
    const struct {
        const char* file;
        int line;
        std::string answers;
        std::string console;
        int error_number;  // in errorfile.log; 0: no log written
    } cases[] = {
        // The data file says it in that one line, right after the part being read, without the
        // errors of a start or end date not found.
        {"QOBS_test.txt", 60, SINGLE_RUN,
         " read data...\n ERROR: value 6 of the record of step 32 (the step after 2000-10-02 06:00) in"
         " line 60 of \"input/QOBS_test.txt\": 'abc' cannot be read as a number\n",
         0},
        {"QOBS_test.txt", 10, SINGLE_RUN,
         " find start date...\n ERROR: value 6 of a record in line 10 of \"input/QOBS_test.txt\": 'abc'"
         " cannot be read as a number\n",
         0},
        {"addflux.txt", 60, SINGLE_RUN,
         "\n ERROR reading addflux.txt" + pad + "\n ERROR: value 6 of the record of step 30 (2000-10-02 05:00) in line 60"
         " of \"input/addflux.txt\": 'abc' cannot be read as a number\n",
         0},
        {"QSim_test.txt", 60, SINGLE_RUN_WITH_QSIM,
         " ERROR: cannot read a record of QSim_test.txt" + std::string(50 - 13, ' ') + "\n ERROR: value 6 of the record"
         " of step 31 (2000-10-02 06:00) in line 60 of \"input/QSim_test.txt\": 'abc' cannot be read as a number\n",
         0},
        {"prec.txt", 60, SINGLE_RUN,
         " Error reading prec.txt\n ERROR: value 6 of the record of step 36 (2000-10-02 11:00) in line 60 of"
         " \"input/prec.txt\": 'abc' cannot be read as a number\n",
         14},
        {"temp.txt", 3, SINGLE_RUN,
         " Error reading temp.txt\n ERROR: value 6 of a record in line 3 of \"input/temp.txt\": 'abc' cannot be read as"
         " a number\n",
         15},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.file) + " line " + std::to_string(c.line);
        const auto dir = basin_small_copy("no-number");
        replace_token(dir / "input" / c.file, c.line, 6, "abc");
        const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.out.find(c.console), std::string::npos) << name << "\n" << r.out;
        EXPECT_EQ(r.err, "") << name;
        const std::string log = e2e_fs::exists(dir / "errorfile.log") ? read_file(dir / "errorfile.log") : "";
        if (c.error_number == 0) {
            EXPECT_EQ(log, "") << name;
        } else {
            EXPECT_NE(log.find(" Error #: " + std::string(c.error_number < 10 ? " " : "") + std::to_string(c.error_number) +
                               "\n"),
                      std::string::npos)
                << name << "\n" << log;
        }
        e2e_fs::remove_all(dir);
    }
}
