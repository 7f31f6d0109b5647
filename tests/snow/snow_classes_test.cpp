// New snow over the snow classes: the lognormal distribution and the stop on an invalid number
// of classes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/format_text.hpp"
#include "snow/snow.hpp"
#include "snow/snow_classes.hpp"
#include "snow/snow_fixture.hpp"

namespace talven {
namespace {

TEST(DistributeSnowClasses, WorkedExamples) {
    struct Case {
        int ikl;
        float mean;
        float nvar;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {2, 10.0f, 1.0f, {4.936, 15.064}},
        {5, 10.0f, 0.5f, {3.805, 6.134, 8.596, 12.046, 19.420}},
        {1, 10.0f, 1.0f, {10.0}},
        {7, 10.0f, 0.0f, {10, 10, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SnowClassValues X{};
        distribute_snow_classes(c.mean, c.mean * c.mean * c.nvar, X, c.ikl);
        for (int k = 1; k <= c.ikl; ++k)
            EXPECT_NEAR(X[k], c.expected[k - 1], 6e-4) << "IKL " << c.ikl << " class " << k;
    }
}

TEST(DistributeSnowClasses, ClassMeanIsTheMeanAndClassesGrowFromFirstToLast) {
    const int counts[] = {1, 2, 3, 5, 7, 9, 10};
    const float means[] = {0.001f, 0.7f, 12.5f, 480.0f};
    const float nvars[] = {0.0f, 0.05f, 1.0f, 4.0f};
    for (int ikl : counts) {
        for (float m : means) {
            for (float nvar : nvars) {
                SnowClassValues X;
                X.fill(-7.0f);
                distribute_snow_classes(m, m * m * nvar, X, ikl);
                double sum = 0.0;
                for (int k = 1; k <= ikl; ++k) sum += X[k];
                EXPECT_NEAR(sum / ikl, m, 2e-6 * m) << ikl << " " << m << " " << nvar;
                for (int k = 2; k <= ikl; ++k) {
                    if (nvar > 0.0f)
                        EXPECT_LT(X[k - 1], X[k]) << ikl << " " << m << " " << nvar << " class " << k;
                    else
                        EXPECT_NEAR(X[k], m, 2e-6 * m);
                }
                // Slots outside 1..IKL are not written.
                EXPECT_EQ(X[0], -7.0f);
                for (int k = ikl + 1; k <= MAXKL; ++k) EXPECT_EQ(X[k], -7.0f);
            }
        }
    }
}

// Escapes a text for use as a regular expression that matches exactly it.
std::string literal_pattern(const std::string& text) {
    std::string p;
    for (char ch : text) {
        if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) p += '\\';
        p += ch;
    }
    return p;
}

// Expects `body` to stop the program with status 1 after writing exactly `console` (the
// console output of the stopped process is sent to its standard error for the comparison).
template <class F>
void expect_stop_with_console(F body, const std::string& console) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            ::dup2(2, 1);
            console_use_input_text("\n");
            body();
            std::_Exit(98);
        },
        ::testing::ExitedWithCode(1), "^" + literal_pattern(console) + "$");
}

TEST(DistributeSnowClasses, InvalidClassCountStopsWithItsMessage) {
    for (int ikl : {4, 6, 8, 0, 11, -1}) {
        const std::string expected = std::string("\n") + " ERROR: Invalid number of snow classes!\n" +
                                     " IKL= " + fmt::free_int(ikl) + "\n" +
                                     " IKL must be equal to 1, 2, 3, 5, 7, 9 or 10.\n" +
                                     " The program is terminated.\n";
        expect_stop_with_console(
            [ikl] {
                SnowClassValues X{};
                distribute_snow_classes(5.0f, 1.0f, X, ikl);
            },
            expected);
    }
}

TEST(DistributeSnowClasses, InvalidClassCountStopsOnlyAtTheFirstSnowfall) {
    test::SnowBasin b;
    b.zones1 = 2;
    b.ikl = 4;
    test::make_snow_basin(b);
    test::set_step(1, 2020, 1, 10, 0, 0, 24.0f);
    test::set_step(2, 2020, 1, 11, 0, 0, 24.0f);
    IDAY = 2;
    // Snow on the ground but no snowfall: the class count is never looked at.
    test::set_class(1, 1, 4, 20.0f, 80.0f);
    test::set_weather(1, 1, -3.0f, 0.0f, 0.0f);
    test::set_weather(1, 2, -3.0f, 0.0f, 1.0f);
    compute_snow(1, 1, 1);
    compute_snow(1, 2, 1);
    EXPECT_EQ(KSWIN_B(1, 1, 4), 20.0f);
    EXPECT_EQ(PRAINSOILZON_B(1, 2), 1.0f);

    expect_stop_with_console(
        [] {
            test::set_weather(1, 2, -3.0f, 2.0f, 0.0f);
            compute_snow(1, 2, 2);
        },
        "\n ERROR: Invalid number of snow classes!\n IKL=            4\n"
        " IKL must be equal to 1, 2, 3, 5, 7, 9 or 10.\n The program is terminated.\n");
}

TEST(DistributeSnowClasses, ClassCountBeyondTheClassSlotsStopsAtOnce) {
    // Classes the arrays cannot hold are refused before any class is touched, snowfall or not.
    for (int ikl : {0, 12}) {
        test::SnowBasin b;
        b.zones1 = 1;
        b.ikl = 2;
        test::make_snow_basin(b);
        test::set_step(1, 2020, 1, 10, 0, 0, 24.0f);
        IDAY = 1;
        test::set_weather(1, 1, 3.0f, 0.0f, 1.0f);
        expect_stop_with_console(
            [ikl] {
                IKL = ikl;
                compute_snow(1, 1, 1);
            },
            "\n ERROR: Invalid number of snow classes!\n IKL= " + fmt::free_int(ikl) +
                "\n IKL must be equal to 1, 2, 3, 5, 7, 9 or 10.\n The program is terminated.\n");
    }
}

}  // namespace
}  // namespace talven
