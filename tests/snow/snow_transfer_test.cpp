// The annual snow transfer: booking at the last step of the hydrological year, application after
// the zone loop in zone order, take-up at the first step of the next year, refused targets.
#include <gtest/gtest.h>

#include <omp.h>

#include <string>
#include <vector>

#include "control/console.hpp"
#include "snow/glacier.hpp"
#include "snow/snow.hpp"
#include "snow/snow_fixture.hpp"
#include "snow/snow_transfer.hpp"

namespace talven {
namespace {

struct Stamp {
    int year, month, day, hour, minute;
    float rdt;
};

// Subbasin 1 with zones 1..8 (zone 8 a water body), subbasin 2 (not simulated) with zone 9,
// two snow classes, no bare ground; the steps carry the given stamps.
void make_transfer_basin(const std::vector<Stamp>& steps) {
    test::SnowBasin b;
    b.zones1 = 8;
    b.zones2 = 1;
    b.ikl = 2;
    test::make_snow_basin(b);
    WATERBODY_B(1, 8) = 1;
    IDAY = static_cast<int>(steps.size());
    for (int nd = 1; nd <= IDAY; ++nd) {
        const Stamp& s = steps[nd - 1];
        test::set_step(nd, s.year, s.month, s.day, s.hour, s.minute, s.rdt);
    }
}

const std::vector<Stamp> kHourlyTurn = {
    {2020, 9, 30, 22, 0, 1.0f}, {2020, 9, 30, 23, 0, 1.0f}, {2020, 10, 1, 0, 0, 1.0f}, {2020, 10, 1, 1, 0, 1.0f}};

// Runs steps from..to as the time loop does: every zone of a simulated subbasin in parallel, then
// the transfers on one thread. The weather is frost without precipitation, so the packs keep
// their water and only the transfer moves it.
void run_steps(int from, int to, int threads) {
    Array2<float> radho(Bounds{1, 12}, Bounds{1, 24});
    for (int nd = from; nd <= to; ++nd) {
#pragma omp parallel for num_threads(threads) schedule(guided)
        for (int g = 1; g <= ZONE_COUNT; ++g) {
            const int nb = NB_NZ(g);
            const int iz = IZ_NZ(g);
            if (BASIN_SIM(nb) != 1) continue;
            test::set_weather(nb, iz, -5.0f, 0.0f, 0.0f);
            compute_snow(nb, iz, nd);
            compute_glacier(nb, iz, nd, radho);
        }
        apply_snow_transfers();
    }
}

void give_snow(int iz, float w1, float h1, float w2, float h2, float liquid = 0.0f) {
    test::set_class(1, iz, 1, w1, h1, liquid);
    test::set_class(1, iz, 2, w2, h2, liquid);
}

// Zone snow water equivalent from the classes.
double zone_snow(int nb, int iz) {
    double s = 0.0;
    for (int k = 1; k <= IKL; ++k) s += (1.0 - BAREGR_B(NZ_B(nb, iz))) * KSWIN_B(nb, iz, k) / IKL;
    return s;
}

void expect_no_snow(int iz) {
    for (int k = 1; k <= IKL; ++k) {
        EXPECT_EQ(KSWIN_B(1, iz, k), 0.0f) << "zone " << iz << " class " << k;
        EXPECT_EQ(KSHIN_B(1, iz, k), 0.0f) << "zone " << iz << " class " << k;
        EXPECT_EQ(KSWUMIN_B(1, iz, k), 0.0f) << "zone " << iz << " class " << k;
        EXPECT_EQ(KMELTRIN_B(1, iz, k), 0.0f) << "zone " << iz << " class " << k;
    }
}

// Two giving zones with one receiving zone, a first part of the run up to the booking.
void set_up_two_givers() {
    make_transfer_basin(kHourlyTurn);
    SPARE1_B(3) = 7.9f;
    SPARE1_B(5) = 7.2f;
    give_snow(3, 10.0f, 40.0f, 30.0f, 100.0f);
    give_snow(5, 20.0f, 80.0f, 50.0f, 150.0f, 2.0f);
    give_snow(7, 5.0f, 20.0f, 8.0f, 30.0f);
    give_snow(6, 12.0f, 40.0f, 12.0f, 40.0f);
}

TEST(SnowTransfer, TwoGivingZonesToOneReceiver) {
    set_up_two_givers();
    run_steps(1, 1, 1);
    EXPECT_EQ(SWWTRANS_B(1, 7), 0.0f);  // 22:00 books nothing
    run_steps(2, 2, 1);
    // Booked at 30 September 23:00 and added in zone order; the giving zones keep their snow.
    const float sww3 = SWWZON_B(1, 3), sww5 = SWWZON_B(1, 5);
    EXPECT_EQ(SWWTRANS_B(1, 7), (0.0f + sww3) + sww5);
    EXPECT_EQ(SHTRANS_B(1, 7), (0.0f + SHZON_B(1, 3)) + SHZON_B(1, 5));
    for (int c = 1; c <= IKL; ++c) EXPECT_EQ(KSWUMIN_TRANS(1, 7, c), (0.0f + KSWUMIN_B(1, 3, c)) + KSWUMIN_B(1, 5, c));
    EXPECT_GT(sww3, 0.0f);
    EXPECT_GT(sww5, 0.0f);
    EXPECT_EQ(TONZ_TRANS_B(1, 3), 0);
    const double before = zone_snow(1, 3) + zone_snow(1, 5) + zone_snow(1, 7);
    const float w7[3] = {0.0f, KSWIN_B(1, 7, 1), KSWIN_B(1, 7, 2)};

    run_steps(3, 3, 1);
    // 1 October 00:00: the givers are emptied, each class of the receiver takes the booked snow.
    expect_no_snow(3);
    expect_no_snow(5);
    for (int k = 1; k <= IKL; ++k) {
        EXPECT_EQ(KSWIN_B(1, 7, k), (0.0f + sww3 + sww5) + w7[k]) << k;
        EXPECT_LE(KSWUMIN_B(1, 7, k), KSWIN_B(1, 7, k));
    }
    EXPECT_NEAR(zone_snow(1, 7), before, 1e-5 * before);
    EXPECT_EQ(SWWTRANS_B(1, 7), 0.0f);
    EXPECT_EQ(SHTRANS_B(1, 7), 0.0f);
    for (int c = 1; c <= IKL; ++c) EXPECT_EQ(KSWUMIN_TRANS(1, 7, c), 0.0f);
    const double after_turn = zone_snow(1, 7);
    run_steps(4, 4, 1);
    EXPECT_EQ(zone_snow(1, 7), after_turn);  // taken up once
}

TEST(SnowTransfer, SameResultWithOneAndEightThreads) {
    const Array3<float>* classes[] = {&KSWIN_B, &KSHIN_B, &KSRHOIN_B, &KMELTRIN_B, &KSWUMIN_B, &KSWUMIN_TRANS};
    const Array2<float>* zones[] = {&SWWZON_B, &SHZON_B, &SRHOZON_B, &SCOVZON_B, &MELTZON_B, &MELTRZON_B,
                                    &SWWTRANS_B, &SHTRANS_B, &TSOILZON_B, &REDMELT, &CTAZON_B};
    // Snapshots after the booking (steps 1-2) and after the take-up (steps 3-4).
    std::vector<Array3<float>> class_copy[2];
    std::vector<Array2<float>> zone_copy[2];
    for (int threads : {1, 8}) {
        set_up_two_givers();
        for (int part = 0; part < 2; ++part) {
            run_steps(1 + 2 * part, 2 + 2 * part, threads);
            if (threads == 1) {
                for (auto* a : classes) class_copy[part].push_back(*a);
                for (auto* a : zones) zone_copy[part].push_back(*a);
                continue;
            }
            for (std::size_t i = 0; i < class_copy[part].size(); ++i)
                EXPECT_TRUE(test::same_bits(class_copy[part][i], *classes[i])) << part << " " << i;
            for (std::size_t i = 0; i < zone_copy[part].size(); ++i)
                EXPECT_TRUE(test::same_bits(zone_copy[part][i], *zones[i])) << part << " " << i;
        }
    }
    EXPECT_GT(SWWZON_B(1, 7), 0.0f);
}

TEST(SnowTransfer, FifteenMinuteStepsTransferOnce) {
    make_transfer_basin({{2020, 9, 30, 23, 0, 0.25f},
                         {2020, 9, 30, 23, 15, 0.25f},
                         {2020, 9, 30, 23, 30, 0.25f},
                         {2020, 9, 30, 23, 45, 0.25f},
                         {2020, 10, 1, 0, 0, 0.25f},
                         {2020, 10, 1, 0, 15, 0.25f},
                         {2020, 10, 1, 0, 30, 0.25f}});
    SPARE1_B(3) = 7.0f;
    give_snow(3, 10.0f, 40.0f, 30.0f, 100.0f);
    give_snow(7, 5.0f, 20.0f, 8.0f, 30.0f);
    run_steps(1, 3, 4);
    EXPECT_EQ(SWWTRANS_B(1, 7), 0.0f);
    run_steps(4, 4, 4);
    EXPECT_EQ(SWWTRANS_B(1, 7), SWWZON_B(1, 3));
    const double total = zone_snow(1, 3) + zone_snow(1, 7);
    run_steps(5, 7, 4);
    expect_no_snow(3);
    EXPECT_NEAR(zone_snow(1, 7), total, 1e-5 * total);
}

TEST(SnowTransfer, ReceiverWithoutSnowTakesTheSnowUp) {
    make_transfer_basin(kHourlyTurn);
    SPARE1_B(3) = 7.0f;
    give_snow(3, 10.0f, 40.0f, 30.0f, 100.0f);
    run_steps(1, 2, 2);
    const float sww = SWWZON_B(1, 3);
    const float sh = SHZON_B(1, 3);
    run_steps(3, 4, 2);
    expect_no_snow(3);
    for (int k = 1; k <= IKL; ++k) {
        EXPECT_EQ(KSWIN_B(1, 7, k), sww) << k;
        EXPECT_NEAR(KSHIN_B(1, 7, k), sh, 1e-4) << k;
        EXPECT_EQ(KSWUMIN_B(1, 7, k), sww) << k;
    }
    EXPECT_NEAR(SWWZON_B(1, 7), sww, 1e-5);
    EXPECT_FLOAT_EQ(SCOVZON_B(1, 7), 1.0f);
}

TEST(SnowTransfer, RefusedReceivingZoneTransfersNothingAndIsReportedOncePerRun) {
    struct Case {
        float spare1;
        bool warned;
    };
    const Case cases[] = {
        {9999.5f, true},  // no such zone
        {9.0f, true},     // a zone of a subbasin that is not simulated
        {3.4f, true},     // the giving zone itself
        {8.0f, true},     // a water body keeps no snow
        {1.0f, false},    // no transfer asked for
        {0.5f, false},
        {-7.0f, false},
    };
    for (const Case& c : cases) {
        // Two turns of the hydrological year in one run.
        make_transfer_basin({{2020, 9, 30, 23, 0, 1.0f},
                             {2020, 10, 1, 0, 0, 1.0f},
                             {2021, 9, 30, 23, 0, 1.0f},
                             {2021, 10, 1, 0, 0, 1.0f}});
        SPARE1_B(3) = c.spare1;
        give_snow(3, 10.0f, 40.0f, 30.0f, 100.0f);
        console_capture_begin();
        run_steps(1, 4, 3);
        const std::string out = console_capture_end();
        EXPECT_EQ(KSWIN_B(1, 3, 1), 10.0f) << c.spare1;
        EXPECT_EQ(KSWIN_B(1, 3, 2), 30.0f) << c.spare1;
        for (int nb = 1; nb <= 2; ++nb) {
            for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
                EXPECT_EQ(SWWTRANS_B(nb, iz), 0.0f) << c.spare1;
                if (!(nb == 1 && iz == 3)) {
                    EXPECT_EQ(zone_snow(nb, iz), 0.0) << c.spare1 << " zone " << iz;
                }
            }
        }
        if (c.warned) {
            const std::string line = " WARNING: no snow transfer from zone 3: zone " +
                                     std::to_string(static_cast<int>(c.spare1)) +
                                     " of SPARE1_B is not a land zone of a simulated subbasin or is the zone itself\n";
            EXPECT_EQ(out, line) << c.spare1;
        } else {
            EXPECT_EQ(out, "") << c.spare1;
        }
    }
}

TEST(SnowTransfer, ChainsAndRunsWithoutABookingStep) {
    // Zone 2 gives to zone 3, which gives to zone 7: each zone's snow moves one zone on.
    make_transfer_basin(kHourlyTurn);
    SPARE1_B(2) = 3.0f;
    SPARE1_B(3) = 7.0f;
    give_snow(2, 4.0f, 16.0f, 4.0f, 16.0f);
    give_snow(3, 10.0f, 40.0f, 30.0f, 100.0f);
    run_steps(1, 2, 2);
    const float sww2 = SWWZON_B(1, 2), sww3 = SWWZON_B(1, 3);
    run_steps(3, 4, 2);
    expect_no_snow(2);
    for (int k = 1; k <= IKL; ++k) {
        EXPECT_EQ(KSWIN_B(1, 3, k), sww2) << k;
        EXPECT_EQ(KSWIN_B(1, 7, k), sww3) << k;
    }

    // A run that begins on 1 October 00:00, and daily steps without a 23:00 stamp: nothing was
    // booked, so the giving zone keeps its snow.
    const std::vector<std::vector<Stamp>> runs = {
        {{2020, 10, 1, 0, 0, 1.0f}, {2020, 10, 1, 1, 0, 1.0f}},
        {{2020, 9, 29, 0, 0, 24.0f}, {2020, 9, 30, 0, 0, 24.0f}, {2020, 10, 1, 0, 0, 24.0f}, {2020, 10, 2, 0, 0, 24.0f}},
    };
    for (const auto& steps : runs) {
        make_transfer_basin(steps);
        SPARE1_B(3) = 7.0f;
        give_snow(3, 10.0f, 40.0f, 30.0f, 100.0f);
        run_steps(1, IDAY, 2);
        EXPECT_EQ(KSWIN_B(1, 3, 1), 10.0f) << IDAY;
        EXPECT_EQ(KSWIN_B(1, 3, 2), 30.0f) << IDAY;
        EXPECT_EQ(zone_snow(1, 7), 0.0) << IDAY;
    }
}

TEST(SnowTransfer, TakeUpOfAClass) {
    make_transfer_basin(kHourlyTurn);
    IKL = 1;
    SRHOMAX_B(1) = 0.5f;
    // Nothing pending: the density is recomputed and held between 0.1 and the largest density.
    struct Case {
        float w, h, rho;
    };
    const Case cases[] = {{50.0f, 50.0f, 0.5f}, {10.0f, 200.0f, 0.1f}, {10.0f, 40.0f, 0.25f}, {0.0f, 0.0f, 0.1f}};
    for (const Case& c : cases) {
        KSWIN_B(1, 1, 1) = c.w;
        KSHIN_B(1, 1, 1) = c.h;
        KSRHOIN_B(1, 1, 1) = 0.3f;
        take_up_snow_class(1, 1, 1);
        EXPECT_EQ(KSRHOIN_B(1, 1, 1), c.rho) << c.w << " " << c.h;
        EXPECT_EQ(KSWIN_B(1, 1, 1), c.w);
        EXPECT_EQ(KSHIN_B(1, 1, 1), c.h);
    }
    // Pending snow: water equivalent and depth in full, the frozen part up to the water equivalent.
    test::set_class(1, 2, 1, 10.0f, 40.0f);
    SWWTRANS_B(1, 2) = 4.0f;
    SHTRANS_B(1, 2) = 16.0f;
    KSWUMIN_TRANS(1, 2, 1) = 2.0f;
    take_up_snow_class(1, 2, 1);
    EXPECT_EQ(KSWIN_B(1, 2, 1), 14.0f);
    EXPECT_EQ(KSHIN_B(1, 2, 1), 56.0f);
    EXPECT_EQ(KSWUMIN_B(1, 2, 1), 12.0f);
    EXPECT_EQ(KSRHOIN_B(1, 2, 1), 0.25f);
    EXPECT_EQ(SWWTRANS_B(1, 2), 0.0f);
    EXPECT_EQ(KSWUMIN_TRANS(1, 2, 1), 0.0f);

    SWWTRANS_B(1, 4) = 4.0f;
    SHTRANS_B(1, 4) = 16.0f;
    KSWUMIN_TRANS(1, 4, 1) = 9.0f;
    take_up_snow_class(1, 4, 1);
    EXPECT_EQ(KSWIN_B(1, 4, 1), 4.0f);
    EXPECT_EQ(KSWUMIN_B(1, 4, 1), 4.0f);
}

}  // namespace
}  // namespace talven
