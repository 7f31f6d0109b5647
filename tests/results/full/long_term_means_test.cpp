// Long-term seasonal sums of single steps, and the seasonal and annual mean files formed from
// sums set by hand: weighting by step length, the seasons of the months, the spin-up, the
// standard season lengths, the annual values from the four seasons and the "NaN" of empty seasons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/format.hpp"
#include "control/format_text.hpp"
#include "results/full/long_term_files.hpp"
#include "results/full/long_term_sums.hpp"
#include "results/output_arrays.hpp"
#include "results/results_fixture.hpp"
#include "results/subbasin_aggregation.hpp"

namespace talven {
namespace {

using test::crlf_lines;
using test::set_basin;
using test::set_step_date;
using test::WorkingFolder;

// Subbasin 1 simulated, subbasin 2 not.
void set_two_subbasins() {
    set_basin({{{2.0f}, 0}, {{3.0f}, 0, 0}});
    allocate_output_arrays();
    SPINUP = 0;
}

// A step of subbasins 1 and 2 (the same values for both).
struct StepValues {
    float bw0 = 0, p = 0, sww = 0, qobs = 0, qsim = 0;
    int nodata = 0;
};

void add_step(int ND, const StepValues& v, SubbasinStep& s) {
    for (int NB = 1; NB <= 2; ++NB) {
        s[qty::BW0](NB) = v.bw0;
        s[qty::P](NB) = v.p;
        s[qty::SWW](NB) = v.sww;
        s.QOBSGEB_B(NB) = v.qobs;
        s.QSIMGEB_B(NB) = v.qsim;
        s.QOBS_NODATAFLAG(NB) = v.nodata;
    }
    add_long_term_sums(ND, s);
}

TEST(LongTermSums, OneJulyDayWithAndWithoutObservation) {
    for (int nodata : {0, 1}) {
        set_two_subbasins();
        IDAY = 1;
        set_step_date(1, 2003, 7, 15, 0, 0, 24.0f);
        TDAYS_S(1, 0) = -5.0;  // slot 0 is not touched
        BW0GEB_S(1, 0) = -5.0f;
        SubbasinStep s;
        add_step(1, {150.0f, 12.5f, 0.0f, 1.2f, 1.1f, nodata}, s);

        EXPECT_EQ(TDAYS_S(1, 3), 24.0);
        EXPECT_EQ(BW0GEB_S(1, 3), 3600.0f);
        EXPECT_EQ(PGEB_S(1, 3), 12.5f);
        EXPECT_EQ(TQOBS_S(1, 3), nodata ? 0.0 : 24.0);
        EXPECT_EQ(QOBSGEB_S(1, 3), nodata ? 0.0f : 1.2f);
        EXPECT_EQ(QSIMGEB_S(1, 3), nodata ? 0.0f : 1.1f);
        for (int p : {1, 2, 4}) {
            EXPECT_EQ(TDAYS_S(1, p), 0.0);
            EXPECT_EQ(BW0GEB_S(1, p), 0.0f);
            EXPECT_EQ(PGEB_S(1, p), 0.0f);
        }
        EXPECT_EQ(TDAYS_S(1, 0), -5.0);
        EXPECT_EQ(BW0GEB_S(1, 0), -5.0f);
        // The subbasin that is not simulated keeps zeros.
        EXPECT_EQ(TDAYS_S(2, 3), 0.0);
        EXPECT_EQ(PGEB_S(2, 3), 0.0f);
    }
}

TEST(LongTermSums, MeansWeightedByStepLengthTotalsNot) {
    set_two_subbasins();
    IDAY = 2;
    set_step_date(1, 2003, 7, 15, 0, 0, 1.0f);
    set_step_date(2, 2003, 7, 15, 1, 0, 23.0f);
    SubbasinStep s;
    add_step(1, {0, 1.0f, 10.0f, 0, 0, 0}, s);
    add_step(2, {0, 1.0f, 0.0f, 0, 0, 0}, s);
    EXPECT_EQ(SWWGEB_S(1, 3), 10.0f);
    EXPECT_EQ(TDAYS_S(1, 3), 24.0);
    EXPECT_EQ(PGEB_S(1, 3), 2.0f);
}

TEST(LongTermSums, SeasonsOfTheMonthsAndTheSpinUp) {
    // Months of five steps (1 hour each); December joins January and February of the same run.
    const int months[] = {0, 11, 1, 2, 12, 3};
    struct Case {
        int spinup;
        double hours[5];  // slots 0..4 after the run
    };
    const Case cases[] = {
            {0, {0, 3, 1, 0, 1}},
            {1, {0, 3, 1, 0, 0}},   // step 1 (November) is spin-up
            {4, {0, 0, 1, 0, 0}},   // only step 5 counts
            {5, {0, 0, 0, 0, 0}},   // the spin-up covers every step
            {9, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        set_two_subbasins();
        SPINUP = c.spinup;
        IDAY = 5;
        for (int ND = 1; ND <= 5; ++ND) set_step_date(ND, 2003, months[ND], 1, 0, 0, 1.0f);
        TDAYS_S(1, 0) = TQOBS_S(1, 0) = 0.0;  // slot 0 is not touched
        PGEB_S(1, 0) = 0.0f;
        SubbasinStep s;
        for (int ND = 1; ND <= 5; ++ND) add_step(ND, {1.0f, 1.0f, 0, 0, 0, 0}, s);
        for (int p = 0; p <= 4; ++p) {
            EXPECT_EQ(TDAYS_S(1, p), c.hours[p]) << "SPINUP " << c.spinup << " slot " << p;
            EXPECT_EQ(TQOBS_S(1, p), c.hours[p]);
            EXPECT_EQ(PGEB_S(1, p), static_cast<float>(c.hours[p]));
        }
    }
}

TEST(LongTermSums, ZeroedAtTheFirstStepOfEveryRun) {
    set_two_subbasins();
    IDAY = 1;
    set_step_date(1, 2003, 4, 1, 0, 0, 6.0f);
    TDAYS_S(1, 2) = 99.0;
    QOBSGEB_S(1, 4) = 99.0f;
    TGEB_S(2, 1) = 99.0f;
    SubbasinStep s;
    add_step(1, {0, 0, 0, 0.5f, 0, 0}, s);
    EXPECT_EQ(TDAYS_S(1, 2), 6.0);
    EXPECT_EQ(QOBSGEB_S(1, 2), 0.5f);
    EXPECT_EQ(QOBSGEB_S(1, 4), 0.0f);
    EXPECT_EQ(TGEB_S(2, 1), 0.0f);
}

TEST(LongTermSums, CountedStepWithAnInvalidMonthStops) {
    WorkingFolder folder("longterm-month");
    set_two_subbasins();
    IDAY = 2;
    set_step_date(1, 2003, 13, 1, 0, 0, 1.0f);
    set_step_date(2, 2003, 13, 1, 1, 0, 1.0f);
    SPINUP = 1;
    SubbasinStep s;
    add_step(1, {}, s);  // a spin-up step passes untested
    EXPECT_EQ(TDAYS_S(1, 1) + TDAYS_S(1, 2) + TDAYS_S(1, 3) + TDAYS_S(1, 4), 0.0);
    const std::string console = test::console_of_failing_call([&] { add_step(2, {}, s); });
    EXPECT_EQ(console, " ERROR: invalid month\n");
    EXPECT_EXIT(
        {
            console_use_input_text("");
            add_step(2, {}, s);
        },
        ::testing::ExitedWithCode(1), "NMONTH\\(ND\\) is not between 1 and 12");
}

// ---- Seasonal and annual mean files ----------------------------------------------------------

const double SEASON_HOURS[5] = {0, 2166, 2208, 2208, 2184};

// Sets slots 1..4 of subbasin NB so that the seasonal means become `means[p]` and the seasonal
// totals `totals[p]` over `hours[p]` counted hours (all with an observation).
void set_sums(int NB, const double hours[5], const double means[5], const double totals[5]) {
    for (int p = 1; p <= 4; ++p) {
        TDAYS_S(NB, p) = hours[p];
        TQOBS_S(NB, p) = hours[p];
        QOBSGEB_S(NB, p) = static_cast<float>(totals[p] * hours[p] / SEASON_HOURS[p]);
        QSIMGEB_S(NB, p) = static_cast<float>(totals[p] * hours[p] / SEASON_HOURS[p]);
        for (int q = 1; q <= QUANTITY_COUNT; ++q) {
            const bool mean = quantity(q).kind == QuantityKind::Mean;
            (*quantity(q).longterm_sum)(NB, p) =
                    static_cast<float>(mean ? means[p] * hours[p] : totals[p] * hours[p] / SEASON_HOURS[p]);
        }
    }
}

// The 55 value fields of a row after the first `lead` characters, as text.
std::string values_text(double tqobs, double qobs, double qsim, double tdays, double mean, double total) {
    std::string s = fmt::f(tqobs, 12, 1) + fmt::f(qobs, 12, 3) + fmt::f(qsim, 12, 3) + fmt::f(tdays, 12, 1);
    for (int q = 1; q <= QUANTITY_COUNT; ++q)
        s += fmt::f(quantity(q).kind == QuantityKind::Mean ? mean : total, 12, 3);
    return s;
}

TEST(LongTermMeanFiles, WholeYearOfOnesGivesOneAndTheSeasonLengths) {
    WorkingFolder folder("longterm-ones");
    set_two_subbasins();
    PROJECTINFO = "[none]";
    // A year of hourly steps with every value 1.0: the sums equal the hours of the calendar seasons.
    const double hours[5] = {0, 2160, 2208, 2208, 2184};
    for (int p = 1; p <= 4; ++p) {
        TDAYS_S(1, p) = TQOBS_S(1, p) = hours[p];
        QOBSGEB_S(1, p) = QSIMGEB_S(1, p) = static_cast<float>(hours[p]);
        for (int q = 1; q <= QUANTITY_COUNT; ++q) (*quantity(q).longterm_sum)(1, p) = static_cast<float>(hours[p]);
    }
    write_seasonal_means_file();
    write_annual_means_file();

    const auto seasonal = crlf_lines("output/long-term_seasonal_means.txt");
    ASSERT_EQ(seasonal.size(), 5u);  // subbasin 2 is not simulated
    for (int p = 1; p <= 4; ++p) {
        const std::string& row = seasonal[static_cast<std::size_t>(p)];
        EXPECT_EQ(row.substr(0, 60), "[none]" + std::string(44, ' ') + "    1" + fmt::i(p, 5));
        EXPECT_EQ(row.substr(60), values_text(hours[p], SEASON_HOURS[p], SEASON_HOURS[p], hours[p], 1.0,
                                              SEASON_HOURS[p]));
    }
    const auto annual = crlf_lines("output/long-term_annual_means.txt");
    ASSERT_EQ(annual.size(), 2u);
    EXPECT_EQ(annual[1].substr(0, 55), "[none]" + std::string(44, ' ') + "    1");
    EXPECT_EQ(annual[1].substr(55), values_text(8760, 8766, 8766, 8760, 1.0, 8766));
}

TEST(LongTermMeanFiles, AnnualValuesFromTheFourSeasons) {
    WorkingFolder folder("longterm-annual");
    set_basin({{{2.0f}, 0}, {{3.0f}, 0}});
    allocate_output_arrays();
    // Seasons with 1, 2, 3 and 4 of everything, counted over different hours.
    const double hours[5] = {0, 100, 2208, 7, 2184};
    const double values[5] = {0, 1, 2, 3, 4};
    set_sums(1, hours, values, values);
    set_sums(2, hours, values, values);
    write_seasonal_means_file();
    write_annual_means_file();
    const auto seasonal = crlf_lines("output/long-term_seasonal_means.txt");
    ASSERT_EQ(seasonal.size(), 9u);
    EXPECT_EQ(seasonal[6].substr(50, 10), "    2    2");
    EXPECT_EQ(seasonal[6].substr(60), values_text(2208, 2, 2, 2208, 2, 2));
    const auto annual = crlf_lines("output/long-term_annual_means.txt");
    ASSERT_EQ(annual.size(), 3u);
    for (std::size_t row : {1u, 2u}) EXPECT_EQ(annual[row].substr(55), values_text(4499, 10, 10, 4499, 2.5, 10));
    EXPECT_EQ(MELTGLACGEB_S(1, 0), 2.5f);  // glacier melt is a mean quantity
    EXPECT_EQ(MELTGEB_S(1, 0), 10.0f);     // snow-pack outflow a total
}

TEST(LongTermMeanFiles, SeasonsWithoutHoursOrObservationsAreNaN) {
    WorkingFolder folder("longterm-nan");
    set_two_subbasins();
    SC_FLAG = 0;
    const double hours[5] = {0, 10, 0, 10, 10};  // no step in spring
    const double values[5] = {0, 1, 0, 3, 4};
    set_sums(1, hours, values, values);
    TQOBS_S(1, 4) = 0.0;  // autumn without an observation
    QOBSGEB_S(1, 4) = QSIMGEB_S(1, 4) = 0.0f;
    write_seasonal_means_file();
    write_annual_means_file();
    const std::string nan = "         NaN";
    const auto seasonal = crlf_lines("output/long-term_seasonal_means.txt");
    ASSERT_EQ(seasonal.size(), 5u);
    EXPECT_EQ(seasonal[0].substr(0, 10), "SC_FLAG: 0");
    // Spring: the hours are 0.0 and every value "NaN".
    EXPECT_EQ(seasonal[2].substr(60, 12), fmt::f(0.0, 12, 1));
    EXPECT_EQ(seasonal[2].substr(96, 12), fmt::f(0.0, 12, 1));
    for (std::size_t at : {72u, 84u}) EXPECT_EQ(seasonal[2].substr(at, 12), nan);
    for (int q = 1; q <= QUANTITY_COUNT; ++q) EXPECT_EQ(seasonal[2].substr(108 + 12 * (q - 1), 12), nan);
    // Autumn: runoff depths "NaN", the other values numbers.
    EXPECT_EQ(seasonal[4].substr(60, 12), fmt::f(0.0, 12, 1));
    EXPECT_EQ(seasonal[4].substr(72, 24), nan + nan);
    EXPECT_EQ(seasonal[4].substr(108, 12), fmt::f(4.0, 12, 3));
    // The year: the counters are sums, everything else "NaN".
    const auto annual = crlf_lines("output/long-term_annual_means.txt");
    EXPECT_EQ(annual[1].substr(55, 12), fmt::f(20.0, 12, 1));
    EXPECT_EQ(annual[1].substr(91, 12), fmt::f(30.0, 12, 1));
    for (std::size_t at = 67; at < 91; at += 12) EXPECT_EQ(annual[1].substr(at, 12), nan);
    for (int q = 1; q <= QUANTITY_COUNT; ++q) EXPECT_EQ(annual[1].substr(103 + 12 * (q - 1), 12), nan);
    EXPECT_TRUE(std::isnan(TGEB_S(1, 0)));
}

TEST(LongTermMeanFiles, HeadsForTheCatchmentFlag) {
    struct Case {
        int sc_flag;
        const char* start;
    };
    for (const Case& c : {Case{0, "SC_FLAG: 0 subbasin"}, Case{1, "SC_FLAG: 1 subbasin"},
                          Case{-3, "SC_FLAG:-3 subbasin"}, Case{100, "SC_FLAG:** subbasin"}}) {
        WorkingFolder folder("longterm-heads");
        set_basin({});
        allocate_output_arrays();
        SC_FLAG = c.sc_flag;
        write_seasonal_means_file();
        write_annual_means_file();
        for (const char* name : {"output/long-term_seasonal_means.txt", "output/long-term_annual_means.txt"}) {
            const auto lines = crlf_lines(name);
            ASSERT_EQ(lines.size(), 1u) << name;  // no simulated subbasin: the head alone
            EXPECT_EQ(lines[0].substr(0, 19), c.start);
        }
        EXPECT_EQ(crlf_lines("output/long-term_seasonal_means.txt")[0].size(), 319u);
        EXPECT_EQ(crlf_lines("output/long-term_annual_means.txt")[0].size(), 312u);
    }
    SC_FLAG = 0;
}

}  // namespace
}  // namespace talven
