// Interception: half of the rain onto the canopy, evaporation at the share LAI/(1+LAI) of the
// demand, spill above the capacity, snow passing untouched; a negative storage stops the program.
#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include "control/format_text.hpp"
#include "model/interception.hpp"
#include "model/stop_console.hpp"
#include "model/zone_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

class Interception : public ZoneTest {
protected:
    struct Result {
        float storage, evaporation, net_rain, net, demand_left;
    };
    static Result run(float rdt, float wet, float dry, float capacity, float storage, float rain, float snow,
                      float demand) {
        RDT(1) = rdt;
        monthly(DAYSWET_B, wet);
        monthly(DAYSDRY_B, dry);
        monthly(INTMAX_C, capacity);
        BWIZON_B(NB, IZ) = storage;
        PRAINZON_B(NB, IZ) = rain;
        PSNOWZON_B(NB, IZ) = snow;
        ETPRZON_B(NB, IZ) = demand;
        compute_interception(NB, IZ, 1);
        return {BWIZON_B(NB, IZ), ETAIZON_B(NB, IZ), PNETRAINZON_B(NB, IZ), PNETZON_B(NB, IZ), ETPRZON_B(NB, IZ)};
    }
};

// Hand-computed cases. Capacity 2 mm gives LAI = 3 and the evaporation share 3/4 of the demand.
TEST_F(Interception, HandComputedCases) {
    struct Case {
        const char* name;
        float rdt, wet, dry, capacity, storage, rain, snow, demand;
        Result want;
    } cases[] = {
        // 30-day step with 6 wet and dry days: F = 5, so 15 mm on the canopy spill only above
        // 10 mm (Q1 = 5); 6 mm evaporate; 4 mm left, of which 2 spill at the end.
        {"30-day step retains five capacities", 720.0f, 2.0f, 4.0f, 2.0f, 0.0f, 30.0f, 0.0f, 8.0f,
         {2.0f, 6.0f, 22.0f, 22.0f, 2.0f}},
        // The same rain in a day step: F = 1, Q1 = 13, 2 mm left, 1.5 evaporate.
        {"day step retains one capacity", 24.0f, 2.0f, 4.0f, 2.0f, 0.0f, 30.0f, 0.0f, 2.0f,
         {0.5f, 1.5f, 28.0f, 28.0f, 0.5f}},
        // No dry days: F = 1 even in a 30-day step with a single wet day.
        {"no dry days gives F = 1", 720.0f, 1.0f, 0.0f, 2.0f, 0.0f, 30.0f, 0.0f, 2.0f,
         {0.5f, 1.5f, 28.0f, 28.0f, 0.5f}},
        {"no capacity: storage and rain leave as net rain", 24.0f, 2.0f, 4.0f, 0.0f, 1.5f, 4.0f, 0.0f, 3.0f,
         {0.0f, 0.0f, 5.5f, 5.5f, 3.0f}},
        {"no rain, full storage only evaporates", 24.0f, 2.0f, 4.0f, 2.0f, 2.0f, 0.0f, 0.0f, 1.0f,
         {1.25f, 0.75f, 0.0f, 0.0f, 0.25f}},
        {"evaporation limited by the water held", 24.0f, 2.0f, 4.0f, 2.0f, 0.5f, 0.0f, 0.0f, 8.0f,
         {0.0f, 0.5f, 0.0f, 0.0f, 7.5f}},
        {"snow passes untouched", 24.0f, 2.0f, 4.0f, 2.0f, 0.0f, 2.0f, 3.0f, 0.0f,
         {1.0f, 0.0f, 1.0f, 4.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.rdt, c.wet, c.dry, c.capacity, c.storage, c.rain, c.snow, c.demand);
        EXPECT_FLOAT_EQ(r.storage, c.want.storage);
        EXPECT_FLOAT_EQ(r.evaporation, c.want.evaporation);
        EXPECT_FLOAT_EQ(r.net_rain, c.want.net_rain);
        EXPECT_FLOAT_EQ(r.net, c.want.net);
        EXPECT_FLOAT_EQ(r.demand_left, c.want.demand_left);
    }
}

// Over many random inputs: old storage + rain = new storage + net rain + evaporation; the storage
// stays within [0, capacity]; the evaporation stays within its share of the demand; snow passes.
TEST_F(Interception, RandomInputsCloseTheWaterBalance) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float steps[] = {0.5f, 1.0f, 3.0f, 24.0f, 168.0f, 720.0f};
    for (int n = 0; n < 5000; ++n) {
        const float rdt = steps[n % 6];
        const float capacity = 5.0f * u(rng);
        const float storage = capacity * u(rng);
        const float rain = (n % 3 == 0) ? 0.0f : 60.0f * u(rng) * u(rng);
        const float snow = (n % 4 == 0) ? 10.0f * u(rng) : 0.0f;
        const float demand = 6.0f * u(rng);
        const float wet = 31.0f * u(rng), dry = (n % 5 == 0) ? 0.0f : 31.0f * u(rng);
        const Result r = run(rdt, wet, dry, capacity, storage, rain, snow, demand);
        const float scale = storage + rain + 1.0f;
        ASSERT_NEAR(storage + rain, r.storage + r.net_rain + r.evaporation, 2e-6f * scale) << n;
        ASSERT_GE(r.storage, 0.0f);
        ASSERT_LE(r.storage, capacity * (1.0f + 1e-6f));
        ASSERT_GE(r.evaporation, 0.0f);
        const float lai = 1.5f * capacity;
        ASSERT_LE(r.evaporation, demand * lai / (1.0f + lai) * (1.0f + 1e-6f));
        ASSERT_NEAR(r.net - r.net_rain, snow, 2e-6f * (r.net + 1.0f));
        ASSERT_NEAR(r.demand_left, demand - r.evaporation, 1e-6f * (demand + 1.0f));
    }
}

// A negative capacity leaves a negative storage: the nine report lines, then the program ends with
// the error status at once, without waiting for the Enter key (the child's console input stays
// open, so a wait would end in the alarm instead).
TEST_F(Interception, NegativeStorageStopsWithoutWaiting) {
    const auto dir = death_test_folder("interception-stop");
    const std::string out = (dir / "stdout.txt").string();
    ThreadsafeDeathTests style;
    EXPECT_EXIT(
        {
            child_console(out, "", true);
            for (int m = 1; m <= 12; ++m) (INTMAX_C)(NB, IZ, m) = 0.5f * m;
            run(24.0f, 2.0f, 4.0f, -1.0f, 0.0f, 4.0f, 0.0f, 0.0f);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string text = talven::testing::read_file(out);
    const char* lines[] = {" ERROR: negative BWIZON\n",
                           "      NB: ",
                           "      IZ: ",
                           "      NM: ",
                           " BWIZO_B: ",
                           " INTMAX_C:",
                           "      BW: ",
                           "      Q1: ",
                           "     LAI: "};
    std::size_t at = 0;
    for (const char* l : lines) {
        const std::size_t found = text.find(l, at);
        ASSERT_NE(found, std::string::npos) << l << "\n" << text;
        at = found + 1;
    }
    EXPECT_NE(text.find(" ERROR: negative BWIZON\n      NB: " + fmt::free_int(NB) + "\n      IZ: " +
                        fmt::free_int(IZ) + "\n      NM: " + fmt::free_int(NM) + "\n BWIZO_B: " +
                        fmt::free_real(-1.0f) + "\n"),
              std::string::npos)
        << text;
    std::string caps = " INTMAX_C:";
    for (int m = 1; m <= 12; ++m) caps += fmt::free_real(m == NM ? -1.0f : 0.5f * m);
    EXPECT_NE(text.find(caps + "\n"), std::string::npos) << text;
    // 2 mm of rain on the canopy all spill above F x capacity = -1 (Q1 = 3); LAI = -1.5.
    EXPECT_NE(text.find("      Q1: " + fmt::free_real(3.0f) + "\n     LAI: " + fmt::free_real(-1.5f) + "\n"),
              std::string::npos)
        << text;
}

}  // namespace
