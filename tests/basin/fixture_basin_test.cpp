#include <gtest/gtest.h>

#include "basin/fixture_basin.hpp"
#include "e2e/run_program.hpp"

using namespace talven::testing;

// The files of tests/fixtures/basin_small are the generator's output; variants made by the
// generator therefore differ from the fixture only where a test changes them.
TEST(FixtureBasin, CommittedFilesAreTheGeneratorsOutput) {
    const auto dir = std::filesystem::path(TALVEN_SOURCE_DIR) / "tests" / "fixtures" / "basin_small" / "input";
    EXPECT_EQ(read_file(dir / "params.txt"), parameter_file_text(fixture_zones()));
    EXPECT_EQ(read_file(dir / "defaults.txt"), fixture_defaults_text());
}
