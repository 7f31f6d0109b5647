#include "model/kept_exp.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace talven;

// Whatever the order of arguments, the kept exponential gives the bits std::exp gives: a repeated
// argument returns the kept value, any other one (a NaN, the other zero, the next float) a new
// value.
TEST(KeptExp, AlwaysTheBitsOfStdExp) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> args = {-0.25, -0.25, -0.0, 0.0, nan, nan, -0.25, std::nextafter(-0.25, 0.0),
                                      -745.2, -1e-300, -1e-300, 710.0, 2.0};
    KeptExp kept;
    for (const double v : args) {
        const double got = kept(v);
        const double want = std::exp(v);
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << v;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << v;
        }
    }

    // Single precision, as in the routing: long runs of repeats broken by new arguments.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> pick(-20.0f, 0.0f);
    KeptExpF kept_f;
    float v = pick(gen);
    for (int i = 0; i < 10000; ++i) {
        if (gen() % 5 == 0) v = pick(gen);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(kept_f(v)), std::bit_cast<std::uint32_t>(std::exp(v))) << v;
    }
}
