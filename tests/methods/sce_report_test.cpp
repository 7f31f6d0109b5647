/*
 * Checks the text the shuffled complex evolution search writes to output/sceout.txt. run_report
 * runs optimize_sce in a scratch folder with seed 1976 and three complexes and returns the report,
 * which each test compares with expected text. One test stops before any run with a maximum of 0.
 * The other uses eighteen parameters, so long points continue on further lines, and it recomputes
 * the population's geometric range from the evaluated points to check the results row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "methods/optimization_methods.hpp"
#include "methods/sce_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// The report is read here because the scratch folder's destructor deletes it when this function
// returns.
std::string run_report(ScePass& pass, int maximum) {
    SceScratchFolder folder("sce-report");
    OPT_SEED = 1976.0f;
    OPT_NPOP = 3;
    float setting = 0.001f;
    int maxiter = maximum;
    // The console is captured only to keep loop lines out of the test output; the captured text is
    // discarded.
    console_capture_begin();
    optimize_sce(pass.P_VAL, pass.P_LCSTR, pass.P_UCSTR, pass.P_OPT, pass.P_MSTART, setting, maxiter);
    console_capture_end();
    return folder.file("output/sceout.txt");
}

}  // namespace

// Maximum 0: banner, start point, end message and final point; no results table.
TEST(SceReportFile, SearchWithoutRuns) {
    ScePass pass(2, -2.0f, 2.0f, goldstein_price);
    pass.start_at({1.0f, 1.0f});  // Goldstein-Price value 28 x 67 = 1876
    // 1876 prints as 0.188E+04, three significant digits; with no run made, the final point
    // repeats the start point.
    const std::string expected =
        "\n"
        "\n"
        "  ===================================================\n"
        "  ENTER THE SHUFFLED COMPLEX EVOLUTION GLOBAL SEARCH\n"
        "  ===================================================\n"
        "\n"
        "\n"
        "*** PRINT THE INITIAL POINT AND ITS CRITERION VALUE ***\n"
        "\n"
        " CRITERION        X1        X2\n"
        " 0.188E+04     1.000     1.000\n"
        "\n"
        "\n"
        " *** OPTIMIZATION SEARCH TERMINATED BECAUSE THE LIMIT ON THE MAXIMUM\n"
        "     NUMBER OF TRIALS     0 EXCEEDED.  SEARCH WAS STOPPED AT\n"
        "     SUB-COMPLEX   0 OF COMPLEX   0 IN SHUFFLING LOOP   0 ***\n"
        "\n"
        "\n"
        "*** PRINT THE FINAL PARAMETER ESTIMATE AND ITS CRITERION VALUE ***\n"
        "\n"
        " CRITERION        X1        X2\n"
        " 0.188E+04     1.000     1.000\n";
    // With a maximum of 0, the stop message shows 0 trials and sub-complex, complex and loop all
    // 0.
    EXPECT_EQ(run_report(pass, 0), expected);
}

// Eighteen parameters: labels and values beyond the twelfth (start and final point) and beyond
// the eighth (results table) continue on further lines. The start point (value 0.5) stays the
// best: every random point has the value 100.
TEST(SceReportFile, LongPointsContinueOnFurtherLines) {
    // Every bound is [-20, 20], width 40, which is the divisor in the range below.
    ScePass pass(18, -20.0f, 20.0f, [](const std::vector<float>&) { return 100.0f; });
    for (int j = 1; j <= 18; ++j) pass.P_VAL(j) = static_cast<float>(j);
    // The start value is set directly, not computed by the test function, so 0.5 beats the 100 of
    // every run and stays the best.
    OFC_OPT = 0.5f;
    const std::string report = run_report(pass, 5);

    // The population's geometric range, from the start point and the five evaluated points.
    ASSERT_EQ(sce_evaluated.size(), 5u);
    // Each parameter's term is the span of its start value j + 1 and its five evaluated values
    // over the width 40; a span of 4 gives ln(0.1). The range is the geometric mean of the
    // eighteen terms.
    double log_sum = 0.0;
    for (int j = 0; j < 18; ++j) {
        double lo = j + 1, hi = j + 1;
        for (const auto& x : sce_evaluated) {
            lo = std::min(lo, static_cast<double>(x[static_cast<std::size_t>(j)]));
            hi = std::max(hi, static_cast<double>(x[static_cast<std::size_t>(j)]));
        }
        log_sum += std::log((hi - lo) / 40.0);
    }
    const double range = std::exp(log_sum / 18.0);

    const std::string labels1to12 =
        " CRITERION        X1        X2        X3        X4        X5        X6        X7        X8        X9"
        "       X10       X11       X12";
    const std::string point1to12 =
        " 0.500         1.000     2.000     3.000     4.000     5.000     6.000     7.000     8.000     9.000"
        "    10.000    11.000    12.000";
    const std::string labels13to18 = "                 X13       X14       X15       X16       X17       X18";
    const std::string point13to18 = "              13.000    14.000    15.000    16.000    17.000    18.000";
    const std::string start_and_table =
        "\n"
        "\n"
        "*** PRINT THE INITIAL POINT AND ITS CRITERION VALUE ***\n"
        "\n" +
        labels1to12 + "\n" + point1to12 + "\n" + labels13to18 + "\n" + point13to18 + "\n" +
        "\n"
        "\n"
        " *** PRINT THE RESULTS OF THE SCE SEARCH ***\n"
        "\n"
        " LOOP TRIALS COMPLXS  BEST F   WORST F   PAR RNG         X1        X2        X3        X4        X5"
        "        X6        X7        X8\n"
        "                                                         X9       X10       X11       X12       X13"
        "       X14       X15       X16       X17       X18\n";
    // The start point and table header are searched as one block; the banner before them is not
    // checked here.
    const auto at = report.find(start_and_table);
    ASSERT_NE(at, std::string::npos) << report;

    const auto lines = lines_of(report.substr(at + start_and_table.size()));
    ASSERT_GE(lines.size(), 3u);
    // Loop 0 after 5 trials with 3 complexes: best 0.500 is the start point, worst 100.
    EXPECT_EQ(lines[0].substr(0, 39), "    0     5       3 0.500      100.    ");
    // Columns 39 to 48 hold the range, and the 0.6 percent tolerance allows for its rounding when
    // printed.
    EXPECT_NEAR(std::atof(lines[0].substr(39, 10).c_str()), range, range * 0.006) << lines[0];
    EXPECT_EQ(lines[0].substr(49),
              "     1.000     2.000     3.000     4.000     5.000     6.000     7.000     8.000");
    EXPECT_EQ(lines[1], "                                                      9.000    10.000    11.000    12.000    13.000"
                        "    14.000    15.000    16.000");
    EXPECT_EQ(lines[2], "    17.000    18.000");

    const std::string end =
        "\n"
        "\n"
        " *** OPTIMIZATION SEARCH TERMINATED BECAUSE THE LIMIT ON THE MAXIMUM\n"
        "     NUMBER OF TRIALS     5 EXCEEDED.  SEARCH WAS STOPPED AT\n"
        "     SUB-COMPLEX   0 OF COMPLEX   0 IN SHUFFLING LOOP   0 ***\n"
        "\n"
        "\n"
        "*** PRINT THE FINAL PARAMETER ESTIMATE AND ITS CRITERION VALUE ***\n"
        "\n" +
        labels1to12 + "\n" + point1to12 + "\n" + labels13to18 + "\n" + point13to18 + "\n";
    // The offset skips the three row lines and their three newlines, landing on the stop message.
    EXPECT_EQ(report.substr(at + start_and_table.size() + lines[0].size() + lines[1].size() + lines[2].size() + 3),
              end);
}
