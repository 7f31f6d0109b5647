// Every optimization method hands back a set that the program can read again: a calibration pass of
// the built program on the fixture basin, the best set saved at the save menu, and a single run
// that reads the saved file as its parameter file.
//
// The snow threshold temperatures of the five zones are 3e38, -3e38, -1e30, -1e30 and -1e30, and
// the pass drives them by the mixed method between -1e30 and 3.4e38 about their mean, about -6e29.
// In 32-bit arithmetic the mixed change of the first zone is +infinity plus -infinity, NaN, for
// every candidate above about 4e37: the clamp to the bounds lets NaN through, and a file holding
// NaN is refused by the reader. Such a run, were it made, would fit the discharge of subbasin 2
// better than the start set does, and the grid search would hand it back. No such candidate is
// run, so none is handed back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"
#include "e2e/parameter_file_edits.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Mixed modification; the snow threshold (ID 29) of every zone between -1e30 and 3.4e38.
const std::string SNOW_THRESHOLD = "3\n1\n29\n-1\n-1e30\n3.4e38\n";
// NSE of subbasin 2; the multi-objective methods also MSE of subbasin 1.
const std::string ONE_OBJECTIVE = "1\n1\n2\n0\ny\n";
const std::string TWO_OBJECTIVES = "2\n1\n2\n0\n8\n1\n0\ny\n";
// The swarms: 4 particles, seed and monitor file kept, 3 iterations.
const std::string FOUR_PARTICLES = "3\ny\n4\nn\nn\ny\n3\n";
// Save the best set as output/p_out.txt, leave the save menu, quit.
const std::string SAVE_AND_QUIT = "1\np_out.txt\n0\n4\n";

}  // namespace

TEST(SavedParameterFiles, EveryMethodSavesASetTheReaderTakes) {
    struct Method {
        const char* name;
        std::string pass;  // from the method number to the end of the method's settings
        std::string choice;  // the choice from the Pareto front, where there is one
    };
    const Method methods[] = {
        {"Rosenbrock", "1\n" + SNOW_THRESHOLD + "1e38\ny\n" + ONE_OBJECTIVE + "1\n12\n", ""},
        {"Monte Carlo", "2\n" + SNOW_THRESHOLD + "y\n" + ONE_OBJECTIVE + "1\n12\n", "1\n"},
        {"DDS", "3\n" + SNOW_THRESHOLD + "y\n" + ONE_OBJECTIVE + "1\n12\n", ""},
        {"SCE", "4\n" + SNOW_THRESHOLD + "y\n" + ONE_OBJECTIVE + "1\n12\n", ""},
        {"PSO", "5\n" + SNOW_THRESHOLD + "y\n" + ONE_OBJECTIVE + FOUR_PARTICLES, ""},
        {"moMC", "6\n" + SNOW_THRESHOLD + "y\n" + TWO_OBJECTIVES + "1\n12\n", "1\n"},
        {"moDDS", "7\n" + SNOW_THRESHOLD + "y\n" + TWO_OBJECTIVES + "1\n12\n", "1\n"},
        {"moPSO", "8\n" + SNOW_THRESHOLD + "y\n" + TWO_OBJECTIVES + FOUR_PARTICLES, "1\n"},
        {"DStep", "9\n" + SNOW_THRESHOLD + "4\ny\n" + ONE_OBJECTIVE + "1\n12\n", ""},
        {"moDStep", "10\n" + SNOW_THRESHOLD + "4\ny\n" + TWO_OBJECTIVES + "1\n12\n", "1\n"},
    };
    for (const Method& m : methods) {
        SCOPED_TRACE(m.name);
        const auto dir = basin_small_copy("saved-set");
        fs::create_directories(dir / "output" / "res");
        const int column = parameter_column(dir, "SNOWTRT_");
        const char* const thresholds[] = {"3e38", "-3e38", "-1e30", "-1e30", "-1e30"};
        for (int zone = 1; zone <= 5; ++zone) replace_token(dir / "input" / "params.txt", zone + 2, column, thresholds[zone - 1]);

        const ProgramRun pass = run_program(dir, CALIBRATION_SETUP + m.pass + m.choice + SAVE_AND_QUIT, ONE_THREAD);
        ASSERT_EQ(pass.status, 0) << pass.out << pass.err;
        EXPECT_NE(pass.out.find(" run not made: the value NaN of SNOWTRT in subbasin 1, zone 1 is not a finite number\n"),
                  std::string::npos)
            << pass.out;
        ASSERT_TRUE(fs::exists(dir / "output" / "p_out.txt")) << pass.out;

        fs::copy_file(dir / "output" / "p_out.txt", dir / "input" / "p_out.txt");
        set_default(dir, "PARAFILE", "p_out.txt");
        const ProgramRun single = run_program(dir, RUN_MODE_2, ONE_THREAD);
        EXPECT_EQ(single.status, 0) << read_file(dir / "input" / "p_out.txt") << single.out << single.err;
        EXPECT_EQ(single.out.find("ERROR"), std::string::npos) << single.out;
        fs::remove_all(dir);
    }
}
