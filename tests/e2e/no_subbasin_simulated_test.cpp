// A choice of subbasins that holds none of the basin, confirmed, in the built program on the
// fixture basin of two subbasins: a single run of it goes to its end and simulates nothing (its
// runoff file holds its heading lines and rows of the dates alone); a calibration of it stops at
// its start, before the method menu, with one line and exit status 1.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

// The number of items of a line, separated by blanks.
int items_of(const std::string& line) {
    std::istringstream in(line);
    std::string item;
    int n = 0;
    while (in >> item) ++n;
    return n;
}

// The first line of `text` that begins with `start`, or empty.
std::string line_beginning(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(start)) return line;
    return "";
}

}  // namespace

TEST(NoSubbasinSimulated, SingleRunGoesToItsEndAndSimulatesNothing) {
    const struct {
        const char* name;
        std::string answers;  // the subbasin choice, no QSim, then the single run as usual
    } cases[] = {
        {"count 0", "2\n0\ny\n0\ny\n1\n1\n1\n0\n\n"},
        {"only a subbasin beyond the basin", "2\n1\n9\ny\n0\ny\n1\n1\n1\n0\n\n"},
    };
    for (const auto& c : cases) {
        const auto dir = basin_small_copy("no-subbasin-run");
        const ProgramRun r = run_program(dir, c.answers, ONE_THREAD);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("#### End of program ####"), std::string::npos) << c.name;
        EXPECT_FALSE(e2e_fs::exists(dir / "errorfile.log")) << c.name;
        EXPECT_TRUE(e2e_fs::exists(dir / "output" / "stats.txt")) << c.name;
        // The row of the first step holds its date alone: no subbasin has a column.
        const std::string row = line_beginning(read_file(dir / "output" / "runoff.txt"), " 2000 10  1  0  0");
        EXPECT_EQ(items_of(row), 5) << c.name << ": \"" << row << "\"";
        e2e_fs::remove_all(dir);
    }
}

TEST(NoSubbasinSimulated, CalibrationStopsAtItsStart) {
    const auto dir = basin_small_copy("no-subbasin-calibration");
    // Count 0, no QSim, the period as it stands, calibration, states and temperatures from the
    // parameter file; then what a method menu would be answered.
    const ProgramRun r = run_program(dir, "2\n0\ny\n0\ny\n2\n1\n1\n1\n1\n", ONE_THREAD);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string line =
        " ERROR: no subbasin of the basin (1 to 2) is simulated - a calibration needs one to evaluate, it is not started!\n";
    ASSERT_GE(r.out.size(), line.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line) << r.out;
    EXPECT_EQ(r.out.find("optimization %%%"), std::string::npos);
    EXPECT_EQ(r.out.find("Specification of optimization method"), std::string::npos);
    e2e_fs::remove_all(dir);
}
