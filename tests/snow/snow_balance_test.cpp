// The snow pack of a zone over a winter of random weather: the water balance of every step closes
// within float rounding and the small amounts the routine drops on purpose, and the class and zone
// values stay within their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

#include "snow/snow.hpp"
#include "snow/snow_fixture.hpp"

namespace talven {
namespace {

// Snow storage of zone iz from its classes: what the zone's classes hold, weighted by their area.
double class_storage(int iz) {
    const double share = 1.0 - BAREGR_B(iz);
    double s = 0.0;
    for (int k = 1; k <= IKL; ++k) s += share * KSWIN_B(1, iz, k) / IKL;
    return s;
}

TEST(SnowBalance, WinterOfRandomWeatherClosesTheBalanceOfEveryStep) {
    constexpr int kZones = 5;
    constexpr int kSteps = 4000;
    for (int ikl : {1, 5, 10}) {
        test::SnowBasin b;
        b.zones1 = kZones;
        b.ikl = ikl;
        test::make_snow_basin(b);
        IDAY = kSteps;
        // Zone variants: plain; bare ground with uneven new snow and a spread of temperatures;
        // deep packs; strong settling, evaporation and refreezing; a low melt threshold.
        for (int iz = 1; iz <= kZones; ++iz) {
            CTMIN_B(iz) = 1.5f;
            CTMAX_B(iz) = 4.5f;
            CTRED_B(iz) = 0.6f;
            SETCON_B(iz) = 0.2f;
            EVPSNO_B(iz) = 0.5f;
        }
        BAREGR_B(2) = 0.15f;
        NVAR_B(2) = 0.6f;
        TVAR_B(2) = 2.0f;
        ELEV_B(3) = 10600.0f;
        NVAR_B(3) = 1.5f;
        TVAR_B(3) = 1.0f;
        SETCON_B(4) = 1.0f;
        CTNEG_B(4) = 3.0f;
        EVPSNO_B(4) = 1.2f;
        WHCAP_B(4) = 0.2f;
        THRT_B(5) = -1.0f;
        TVAR_B(5) = 3.0f;
        NVAR_B(5) = 0.3f;
        BAREGR_B(5) = 0.3f;

        std::mt19937 rng(20240 + ikl);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        // From 1 November: hourly steps with some six-hour steps among them.
        int jday = 316 - 355 + 365;
        double hours = 0.0;
        int max_deviation_step = 0;
        double max_deviation = 0.0, total_in = 0.0, total_residual = 0.0;
        for (int nd = 1; nd <= kSteps; ++nd) {
            const float rdt = (nd % 50 < 5) ? 6.0f : 1.0f;
            test::set_step(nd, 2021, 11 + static_cast<int>(hours / 720.0) % 2, 1, 0, 30, rdt, 1 + (jday + static_cast<int>(hours / 24.0)) % 365);
            hours += rdt;
            const float season = -6.0f * std::sin(static_cast<float>(hours) / 4000.0f * 3.14159f);
            for (int iz = 1; iz <= kZones; ++iz) {
                const float t = season + 8.0f * (u(rng) - 0.45f);
                const bool wet = u(rng) < 0.3f;
                const float p = wet ? 4.0f * u(rng) * u(rng) * rdt : 0.0f;
                const float snow_share = std::clamp((1.0f - t) / 3.0f, 0.0f, 1.0f);
                test::set_weather(1, iz, t, p * snow_share, p * (1.0f - snow_share), 0.05f * u(rng) * rdt);
                if (u(rng) < 0.01f) PSNOWZON_B(1, iz) = 5e-7f;  // traces of snow are part of the test

                const double before = class_storage(iz);
                const double in = static_cast<double>(PSNOWZON_B(1, iz)) + PNETRAINZON_B(1, iz);
                compute_snow(1, iz, nd);
                const double after = class_storage(iz);
                const double out =
                    static_cast<double>(ETASZON_B(1, iz)) + MELTZON_B(1, iz) + PRAINSOILZON_B(1, iz);
                const double residual = in - out - (after - before);
                // Dropped on purpose: classes of at most 1e-5 mm (twice per class and step at
                // most), a snowfall of at most 1e-6 mm on a zone without snow.
                const double allowed = 2e-5 * (1.0 - BAREGR_B(iz)) + 1e-6 + 8 * FLT_EPSILON * (before + after + in + out);
                if (std::fabs(residual) > allowed) {
                    ADD_FAILURE() << "IKL " << ikl << " zone " << iz << " step " << nd << " residual " << residual
                                  << " storage " << before << " -> " << after;
                    return;
                }
                if (std::fabs(residual) > max_deviation) {
                    max_deviation = std::fabs(residual);
                    max_deviation_step = nd;
                }
                total_in += in;
                total_residual += residual;

                for (int k = 1; k <= IKL; ++k) {
                    const float w = KSWIN_B(1, iz, k);
                    ASSERT_GE(w, 0.0f);
                    ASSERT_GE(KSRHOIN_B(1, iz, k), 0.0f);
                    ASSERT_LE(KSRHOIN_B(1, iz, k), SRHOMAX_B(1));
                    if (w == 0.0f) {
                        ASSERT_EQ(KSHIN_B(1, iz, k), 0.0f);
                        ASSERT_EQ(KMELTRIN_B(1, iz, k), 0.0f);
                        ASSERT_EQ(KSWUMIN_B(1, iz, k), 0.0f);
                    } else {
                        ASSERT_NEAR(KSWUMIN_B(1, iz, k), w - std::max(KMELTRIN_B(1, iz, k), 0.0f), 4e-6f * w);
                    }
                }
                ASSERT_GE(SCOVZON_B(1, iz), 0.0f);
                ASSERT_LE(SCOVZON_B(1, iz), 1.0f);
                ASSERT_GE(TSOILZON_B(1, iz), TSOILMIN_B(1));
                ASSERT_LE(TSOILZON_B(1, iz), TSOILMAX_B(1));
                ASSERT_GE(REDMELT(1, iz), CTRED_B(1));
                ASSERT_LE(REDMELT(1, iz), 1.0f);
                ASSERT_GE(MELTZON_B(1, iz), 0.0f);
                ASSERT_GE(ETASZON_B(1, iz), 0.0f);
            }
        }
        // A real winter: snow came and went.
        EXPECT_GT(total_in, 100.0 * kZones);
        EXPECT_LT(std::fabs(total_residual), 1e-5 * total_in) << "IKL " << ikl;
        (void)max_deviation_step;
    }
}

}  // namespace
}  // namespace talven
