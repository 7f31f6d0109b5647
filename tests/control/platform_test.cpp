#include <gtest/gtest.h>

#include <omp.h>

#include <atomic>

#include "control/platform.hpp"

using namespace talven;

TEST(FloatingPointMode, HoldsInMainThreadAndInParallelRegion) {
    set_fp_mode();
    EXPECT_TRUE(fp_mode_active());
    volatile float tiny = 1e-39f;  // a denormal input counts as zero
    EXPECT_EQ(tiny * 1.0f, 0.0f);
    volatile float small = 1e-30f;  // a denormal result is flushed to zero
    EXPECT_EQ(small * 1e-10f, 0.0f);

    std::atomic<int> bad{0};
#pragma omp parallel num_threads(4)
    {
        set_fp_mode();
        if (!fp_mode_active()) ++bad;
        volatile float t = 1e-39f;
        if (t * 1.0f != 0.0f) ++bad;
    }
    EXPECT_EQ(bad.load(), 0);
}
