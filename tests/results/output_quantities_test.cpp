// The table of output quantities that drives the aggregation and the file columns of every output
// level: order and kinds as the long-term files need them, distinct arrays, the level lists, and
// the shapes of the output work arrays the table points to.
#include "results/output_quantities.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "control/model_data.hpp"
#include "results/output_arrays.hpp"

namespace talven {
namespace {

TEST(OutputQuantities, OrderKindsAndArrays) {
    allocate_model_arrays();
    allocate_output_arrays();
    // The column order of the long-term mean files, with the mean quantities marked.
    const char* const order[] = {"AWHCAP", "BF",     "BFALF", "BW0",      "BW1",       "BW2",   "BW3",    "BW4",
                                 "BWI",    "CTA",    "CTP",   "DATAN",    "DATAP",     "DATAT", "DELTAS", "ETAG",
                                 "ETAI",   "ETAS",   "ETAT",  "ETP0",     "ETPE",      "ETPR",  "MELTR",  "MELT",
                                 "N",      "PNETRAIN", "PNET", "PRAINSOIL", "PRAIN",   "PSNOW", "P",      "QAB",
                                 "QAB1",   "QAB2",   "QAB3",  "QEX2",     "QVS0",      "QVS1",  "QVS2",   "SCOV",
                                 "SH",     "SMELT",  "SRHO",  "SWWKLMAX", "SWWKLMIN",  "SWW",   "TOTALS", "GLACMELT",
                                 "GLACACC", "TSOIL", "T"};
    const std::set<std::string> means = {"AWHCAP", "BF",   "BFALF", "BW0",      "BW1",      "BW2", "BW3",    "BW4",
                                         "BWI",    "CTA",  "CTP",   "DATAT",    "MELTR",    "SCOV", "SH",    "SRHO",
                                         "SWWKLMAX", "SWWKLMIN", "SWW", "TOTALS", "GLACMELT", "GLACACC", "TSOIL", "T"};
    ASSERT_EQ(means.size(), 24u);
    std::set<const void*> arrays;
    for (int q = 1; q <= QUANTITY_COUNT; ++q) {
        const QuantityDescriptor& d = quantity(q);
        EXPECT_STREQ(d.name, order[q - 1]);
        EXPECT_EQ(d.kind == QuantityKind::Mean, means.count(d.name) == 1) << d.name;
        ASSERT_NE(d.zone, nullptr);
        ASSERT_NE(d.longterm_sum, nullptr);
        ASSERT_NE(d.zone_period_sum, nullptr);
        EXPECT_TRUE(arrays.insert(d.zone).second) << d.name;
        EXPECT_TRUE(arrays.insert(d.longterm_sum).second) << d.name;
        EXPECT_TRUE(arrays.insert(d.zone_period_sum).second) << d.name;
        EXPECT_EQ(d.longterm_sum->lower(1), 0) << d.name;
        EXPECT_EQ(d.longterm_sum->upper(1), 4) << d.name;
        EXPECT_EQ(d.zone_period_sum->upper(0), 16) << d.name;
        EXPECT_EQ(d.zone_period_sum->upper(2), 1000) << d.name;
    }
    EXPECT_EQ(std::string(quantity(qty::GLACMELT).subbasin_name), "MELTGLACGEB_B");
    EXPECT_EQ(quantity(qty::BW4).zone->upper(1), 5050);  // routing arrays have room for 5050 zones
}

TEST(OutputQuantities, LevelListsAreOrderedSubsets) {
    const std::set<int> level2(LEVEL2_QUANTITIES.begin(), LEVEL2_QUANTITIES.end());
    for (int q : LEVEL1_QUANTITIES) EXPECT_EQ(level2.count(q), 1u) << quantity(q).name;
    for (int q : {qty::DATAP, qty::DATAT, qty::ETP0, qty::GLACMELT, qty::GLACACC})
        EXPECT_EQ(level2.count(q), 1u) << quantity(q).name;
    for (std::size_t k = 1; k < LEVEL2_QUANTITIES.size(); ++k) EXPECT_LT(LEVEL2_QUANTITIES[k - 1], LEVEL2_QUANTITIES[k]);
    for (std::size_t k = 1; k < LEVEL1_QUANTITIES.size(); ++k) EXPECT_LT(LEVEL1_QUANTITIES[k - 1], LEVEL1_QUANTITIES[k]);
    for (int q = 1; q <= QUANTITY_COUNT; ++q) EXPECT_EQ(ALL_QUANTITIES[static_cast<std::size_t>(q - 1)], q);
}

}  // namespace
}  // namespace talven
