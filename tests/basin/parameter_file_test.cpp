#include <gtest/gtest.h>
#include <omp.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "basin/basin_test_support.hpp"
#include "basin/topology.hpp"
#include "model/scoped_environment.hpp"
#include "model/stop_console.hpp"

using namespace talven;
using namespace talven::testing;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A larger basin for the comparisons of row order and thread count: three subbasins of 100 zones,
// each a chain draining into the first zone of the next subbasin.
std::vector<FixtureZone> chain_basin() {
    std::vector<FixtureZone> zones;
    for (int i = 1; i <= 300; ++i) {
        const int nb = (i - 1) / 100 + 1;
        const int tonz = i == 300 ? 0 : i + 1;
        zones.push_back({nb, (i - 1) % 100 + 1, i, tonz, 1.0 + 0.25 * i, 500.0 + 7 * i,
                         {{"FK_", 0.3 + 0.001 * i}, {"NC_", i % 9}, {"X_COORD", 2600000.125 + i}, {"KSWINI_", 0.5 * i}}});
    }
    return zones;
}

}  // namespace

TEST(ParameterFile, FixtureBasinIsReadIntoTheArraysAndCopied) {
    WorkingFolder wf("params-fixture");
    clear_parameter_arrays();
    TMMON_SOURCE = 1;
    const std::string text = parameter_file_text(fixture_zones());
    const std::string console = read_parameters_from(text);

    EXPECT_EQ(console, "\n\n\n %%%%%%%%%%%%%%% read parameters %%%%%%%%%%%%%%%\n loading parameters...\n");
    EXPECT_EQ(TMMON_SOURCE, 0);
    EXPECT_EQ(NB_COUNT, 2);
    EXPECT_EQ(ZONE_COUNT, 5);
    EXPECT_EQ(IZONE_B(1), 3);
    EXPECT_EQ(IZONE_B(2), 2);
    EXPECT_EQ(EZFL_B(1), 40.5f);  // 12.5 + 8.0 + 20.0
    EXPECT_EQ(EZFL_B(2), 18.5f);  // 3.5 + 15.0
    for (int NB = 3; NB <= MAXNB; ++NB) {
        EXPECT_EQ(IZONE_B(NB), 0);
        EXPECT_EQ(EZFL_B(NB), 0.0f);
    }
    EXPECT_EQ(NZ_B(1, 1), 1);
    EXPECT_EQ(NZ_B(1, 3), 3);
    EXPECT_EQ(NZ_B(2, 1), 4);
    EXPECT_EQ(NZ_B(2, 2), 5);
    EXPECT_EQ(NC_B(1, 1), 8);
    EXPECT_EQ(NC_B(2, 2), 1);
    EXPECT_EQ(WATERBODY_B(2, 1), 1);
    EXPECT_EQ(GLAC_INI_B(1, 1), 20000.0f);
    EXPECT_EQ(KSWINI_B(1, 2), 150.0f);
    EXPECT_EQ(BW0INI_B(2, 2), 0.8f);
    EXPECT_EQ(GLAC_CT_B(1), 1.5f);
    EXPECT_EQ(SPARE1_B(2), 3.0f);
    for (int NZ = 1; NZ <= 5; ++NZ) EXPECT_EQ(TONZ(NZ), NZ == 5 ? 0 : NZ + 1);
    EXPECT_EQ(TONZ_DIV_B(2), 5);
    EXPECT_EQ(QDIV_LT_B(2), 0.2f);
    EXPECT_EQ(QDIV_RATIO_B(2), 0.5f);
    EXPECT_EQ(QDIV_LT_B(3), 99998.0f);
    EXPECT_EQ(DFZON_B(3), 20.0f);
    EXPECT_EQ(TSOILMIN_B(2), -5.0f);
    // Monthly columns: the mean temperature falls by 0.0065 per metre above 700 m.
    EXPECT_EQ(TMMON_B(1, 1, 1), -20.95f);  // -6 - 0.0065 * 2300
    EXPECT_EQ(TMMON_B(2, 2, 7), 14.0f);
    EXPECT_EQ(TMMON7_B(5), 14.0f);
    EXPECT_EQ((INTMAX_C)(1, 2, 3), 1.5f);  // parenthesised: INTMAX_C is also a standard macro
    EXPECT_EQ(DAYSDRY_B(2, 1, 12), 20.0f);
    EXPECT_EQ(ETSYSCOR_B(1, 3, 6), 1.0f);
    // Entries of zone numbers that no row names stay zero.
    EXPECT_EQ(FK_B(6), 0.0f);
    EXPECT_EQ(FK_B(MAXZONE), 0.0f);

    const std::vector<std::string> copy = lines_of(read_file("output/parameters.txt"));
    const std::vector<std::string> input = lines_of(text);
    ASSERT_EQ(copy.size(), 7u);
    for (std::size_t k = 0; k < copy.size(); ++k) {
        ASSERT_EQ(copy[k].size(), 5000u) << "line " << k + 1;
        EXPECT_EQ(copy[k].substr(0, input[k].size()), input[k]);
        EXPECT_EQ(copy[k].find_first_not_of(' ', input[k].size()), std::string::npos);
    }
}

TEST(ParameterFile, LayoutVariantsGiveTheSameArrays) {
    WorkingFolder wf("params-layout");
    const std::string plain = parameter_file_text(fixture_zones());
    clear_parameter_arrays();
    read_parameters_from(plain);
    const std::vector<double> expected = parameter_snapshot();

    std::vector<std::string> lines = lines_of(plain);
    // A row written over two lines, a 170th value after a row, empty lines between rows and at the
    // end, an empty title line, and CR LF line ends.
    std::string split = lines[2];
    const std::size_t cut = split.find(' ', split.size() / 2);
    split[cut] = '\n';
    const std::string variants[] = {
        lines[0] + "\n" + lines[1] + "\n" + split + "\n" + lines[3] + " 999 998\n\n" + lines[4] + "\n\n\n" + lines[5] +
            "\n" + lines[6] + "\n\n",
        "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n" + lines[4] + "\n" + lines[5] + "\n" + lines[6],
        lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n" + lines[4] + "\r\n" + lines[5] +
            "\r\n" + lines[6] + "\r\n",
    };
    for (const std::string& text : variants) {
        clear_parameter_arrays();
        read_parameters_from(text);
        EXPECT_EQ(parameter_snapshot(), expected);
    }
    // Every line of the copy is 5000 characters, whatever its length in the file: a title of 6000
    // characters is cut after its 5000th.
    const std::string long_title = std::string(4999, 'T') + "XYZ" + std::string(998, 'T');
    clear_parameter_arrays();
    read_parameters_from(long_title + plain.substr(plain.find('\n')));
    EXPECT_EQ(parameter_snapshot(), expected);
    const std::vector<std::string> copy = lines_of(read_file("output/parameters.txt"));
    ASSERT_EQ(copy.size(), 7u);
    EXPECT_EQ(copy[0], std::string(4999, 'T') + "X");
    for (const std::string& line : copy) EXPECT_EQ(line.size(), 5000u);
}

TEST(ParameterFile, RowOrderAndThreadCountDoNotChangeTheArrays) {
    WorkingFolder wf("params-order");
    std::vector<FixtureZone> zones = chain_basin();
    const int threads_before = omp_get_max_threads();

    omp_set_num_threads(1);
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(zones));
    const std::vector<double> serial = parameter_snapshot();
    EXPECT_EQ(ZONE_COUNT, 300);
    EXPECT_EQ(IZONE_B(3), 100);
    EXPECT_EQ(X_COORD(17), 2600017.125);

    std::reverse(zones.begin(), zones.end());
    for (int threads : {8, 3, 1}) {
        omp_set_num_threads(threads);
        clear_parameter_arrays();
        read_parameters_from(parameter_file_text(zones));
        EXPECT_EQ(parameter_snapshot(), serial) << threads << " threads, rows in reverse order";
    }
    std::reverse(zones.begin(), zones.end());
    omp_set_num_threads(8);
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(zones));
    EXPECT_EQ(parameter_snapshot(), serial) << "8 threads, rows in order";
    omp_set_num_threads(threads_before);
}

// The parameter rows are stored by a team of the program's team rule, as the model run would
// take it: on two processors (the affinity mask of the child set to two of them) with
// OMP_NUM_THREADS=8 a team of two threads, so the runtime starts one thread besides the first.
TEST(ParameterFileDeathTest, RowsAreStoredByATeamWithinTheProcessorsOfTheMask) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
    if (CPU_COUNT(&mask) < 2) GTEST_SKIP() << "the program may run on one processor only";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &mask)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    const auto threads_of_process = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
        return n;
    };
    WorkingFolder wf("params-team");
    const std::vector<FixtureZone> zones = chain_basin();
    test::ThreadsafeDeathTests style;
    const test::ScopedEnvironment eight({{"OMP_NUM_THREADS", "8"}, {"OMP_DYNAMIC", std::nullopt}});
    EXPECT_EXIT(
        {
            if (sched_setaffinity(0, sizeof(two), &two) != 0) std::exit(2);
            const int before = threads_of_process();
            read_parameters_from(parameter_file_text(zones));
            std::fprintf(stderr, "zones %d, threads started %d\n", ZONE_COUNT, threads_of_process() - before);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "zones 300, threads started 1\n");
}

TEST(ParameterFile, ConversionsDuplicateColumnsAndMissingColumns) {
    WorkingFolder wf("params-conversions");
    std::vector<FixtureZone> zones = fixture_zones();
    zones[0].values["NC_"] = 2.5;
    zones[1].values["NC_"] = 2.4;
    zones[2].values["NC_"] = -1.0;
    zones[2].tonz = 0;
    zones[2].values["TONZ"] = 4.9;   // truncated to 4
    zones[4].values["TONZ"] = -0.7;  // truncated to 0
    zones[3].values["NB_"] = 2.9;    // subbasin 2
    zones[0].values["X_COORD"] = 2601000.125;
    zones[0].values["M_"] = 2601000.125;
    for (FixtureZone& z : zones) {
        z.values["FK_later"] = 0.9;
        z.values["TAB1_x"] = 77;
    }
    // The twelve ETSYSCOR columns give way to a second FK_ column, a second TAB1_ column and ten
    // further SPARE2_ columns.
    std::vector<std::string> names = fixture_column_names();
    const auto first = std::find(names.begin(), names.end(), "ETSYSCOR1_") - names.begin();
    names[static_cast<std::size_t>(first)] = "FK_later";
    names[static_cast<std::size_t>(first) + 1] = "TAB1_x";
    for (int k = 2; k < 12; ++k) names[static_cast<std::size_t>(first + k)] = "SPARE2_" + std::to_string(k);

    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(zones, names));

    EXPECT_EQ(NC_B(1, 1), 3);
    EXPECT_EQ(NC_B(1, 2), 2);
    EXPECT_EQ(NC_B(1, 3), 0);
    EXPECT_EQ(TONZ(3), 4);
    EXPECT_EQ(TONZ(5), 0);
    EXPECT_EQ(NZ_B(2, 1), 4);
    EXPECT_EQ(X_COORD(1), 2601000.125);  // all digits of the 64-bit value
    EXPECT_EQ(M_B(1), 2601000.0f);       // the same number rounded to 32 bits
    for (int NZ = 1; NZ <= 5; ++NZ) {
        EXPECT_EQ(FK_B(NZ), 0.9f);    // the later FK_ column counts
        EXPECT_EQ(TAB1_B(NZ), 77.0f);
    }
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(ETSYSCOR_B(1, 1, m), 0.0f);
        EXPECT_EQ(ETSYSCOR_B(2, 2, m), 0.0f);
        EXPECT_EQ(PCOR_B(2, 2, m), 1.0f);
    }
}

// A column keeps the largest magnitude of the type it is stored in: 32-bit columns the largest
// 32-bit real (a 64-bit value that rounds to it too), the 64-bit coordinate columns a value far
// beyond the 32-bit range, exactly.
TEST(ParameterFile, LargestValuesOfTheColumnTypesAreKept) {
    WorkingFolder wf("params-largest");
    std::vector<FixtureZone> zones = fixture_zones();
    const float largest = std::numeric_limits<float>::max();  // 2^128 - 2^104
    zones[0].values["SPARE1_"] = 3.4028234e38;                // rounds to the largest 32-bit real
    zones[1].values["SPARE2_"] = -3.40282356e38;              // below the midpoint 2^128 - 2^103
    zones[2].values["TAB3_"] = 3.4028234663852886e38;         // a time constant: above 0
    zones[3].values["INTMAX7_"] = 3.4028234e38;
    zones[4].values["X_COORD"] = 1e39;
    zones[4].values["Y_COORD"] = -1e50;
    clear_parameter_arrays();
    const std::string console = read_parameters_from(parameter_file_text(zones));
    EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
    EXPECT_EQ(SPARE1_B(1), largest);
    EXPECT_EQ(SPARE2_B(2), -largest);
    EXPECT_EQ(TAB3_B(3), largest);
    EXPECT_EQ((INTMAX_C)(2, 1, 7), largest);  // NZ 4 is zone 1 of subbasin 2
    EXPECT_EQ(X_COORD(5), 1e39);
    EXPECT_EQ(Y_COORD(5), -1e50);
}

TEST(ParameterFile, SubbasinNumbersWithoutZonesAndAFileWithoutRows) {
    WorkingFolder wf("params-gaps");
    clear_parameter_arrays();
    const std::vector<FixtureZone> zones = {
        {1, 1, 1, 0, 2.0, 900, {}}, {2, 1, 2, 0, 3.0, 900, {}}, {4, 1, 3, 0, 4.0, 900, {}}, {4, 2, 4, 3, 5.0, 900, {}}};
    read_parameters_from(parameter_file_text(zones));
    EXPECT_EQ(NB_COUNT, 4);
    EXPECT_EQ(IZONE_B(3), 0);
    EXPECT_EQ(EZFL_B(3), 0.0f);
    EXPECT_EQ(EZFL_B(4), 9.0f);

    console_capture_begin();
    determine_topology();
    const std::string console = console_capture_end();
    EXPECT_EQ(console, " determine links between zones and subbasins...\n");
    EXPECT_EQ(LINK_TO(3), 0);
    EXPECT_EQ(IZ_Q(4, 1), 2);
    EXPECT_EQ(IZ_Q(4, 2), 1);
    EXPECT_EQ(read_file("output/topology.txt"),
              " NZ NB IZ IZQ TONB TOIZ FACC FDIST TONB_Div  TIZ_Div IZQ_Div QDiv_LT QDiv_UT DIV_Ratio\n"
              "     1     1     1     1     0     0     1     1     0     0     1 99998.000 99998.000     0.000\n"
              "     2     2     1     1     0     0     1     1     0     0     1 99998.000 99998.000     0.000\n"
              "     3     4     1     2     0     0     2     1     0     0     1 99998.000 99998.000     0.000\n"
              "     4     4     2     1     4     1     1     2     0     0     2 99998.000 99998.000     0.000\n"
              "\n"
              " NB TONZ NZ TONB\n"
              "     1     0     1     0\n"
              "     2     0     2     0\n"
              "     4     0     3     0\n");

    clear_parameter_arrays();
    read_parameters_from(parameter_file_text({}));
    EXPECT_EQ(ZONE_COUNT, 0);
    EXPECT_EQ(NB_COUNT, 0);
    for (int NB = 1; NB <= MAXNB; ++NB) {
        EXPECT_EQ(IZONE_B(NB), 0);
        EXPECT_EQ(EZFL_B(NB), 0.0f);
    }
    EXPECT_EQ(lines_of(read_file("output/parameters.txt")).size(), 2u);
}

TEST(ParameterFile, LargestBasinIsReadWhole) {
    WorkingFolder wf("params-5049");
    std::vector<FixtureZone> zones;
    for (int i = 1; i <= MAXZONE - 1; ++i) zones.push_back({(i - 1) / 1000 + 1, (i - 1) % 1000 + 1, i, 0, 1.0, 900, {}});
    clear_parameter_arrays();
    read_parameters_from(parameter_file_text(zones));
    EXPECT_EQ(ZONE_COUNT, 5049);
    EXPECT_EQ(NB_COUNT, 6);
    EXPECT_EQ(IZONE_B(5), 1000);
    EXPECT_EQ(IZONE_B(6), 49);
    EXPECT_EQ(NZ_B(6, 49), 5049);
    EXPECT_EQ(EZFL_B(1), 1000.0f);
    EXPECT_EQ(lines_of(read_file("output/parameters.txt")).size(), 5051u);
}
