// The indexed-array type: declared bounds, zero start, storage order (last index fastest,
// contiguous) and the index check of the test build.
#include "control/indexed_array.hpp"

#include <gtest/gtest.h>

namespace talven {
namespace {

TEST(IndexedArray, BoundsAndSizeFollowTheDeclaration) {
    struct Case {
        Bounds a, b;
        std::size_t size;
    };
    const Case cases[] = {
        {{1, 16}, {1, 1000}, 16000},  // ordinary 1-based zone grid
        {{0, 1000}, {0, 12}, 13013},  // 0-based dimensions
        {{-2, 2}, {5, 5}, 5},         // negative lower bound, one-element dimension
    };
    for (const Case& c : cases) {
        Array2<float> a(c.a, c.b);
        EXPECT_EQ(a.lower(0), c.a.lo);
        EXPECT_EQ(a.upper(0), c.a.hi);
        EXPECT_EQ(a.lower(1), c.b.lo);
        EXPECT_EQ(a.upper(1), c.b.hi);
        ASSERT_EQ(a.size(), c.size);
        EXPECT_EQ(&a(c.a.lo, c.b.lo), a.data());
        EXPECT_EQ(&a(c.a.hi, c.b.hi), a.data() + (c.size - 1));
    }
}

TEST(IndexedArray, LastIndexVariesFastestInOneContiguousBlock) {
    Array3<int> a(Bounds{1, 3}, Bounds{0, 4}, Bounds{-1, 2});
    ASSERT_EQ(a.size(), 3u * 5u * 4u);
    std::size_t position = 0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int k = -1; k <= 2; ++k) {
                EXPECT_EQ(&a(i, j, k), a.data() + position) << i << "," << j << "," << k;
                ++position;
            }
}

TEST(IndexedArray, StartsAtZeroAndKeepsWrittenValues) {
    Array2<float> a(Bounds{1, 4}, Bounds{1, 3});
    for (std::size_t n = 0; n < a.size(); ++n) EXPECT_EQ(a.data()[n], 0.0f);
    a(2, 3) = 1.5f;
    a(4, 1) = -2.0f;
    EXPECT_EQ(a(2, 3), 1.5f);
    EXPECT_EQ(a(4, 1), -2.0f);
    EXPECT_EQ(a(3, 2), 0.0f);
    a.fill(7.0f);
    EXPECT_EQ(a(1, 1), 7.0f);
    EXPECT_EQ(a(4, 3), 7.0f);
}

#ifdef TALVEN_CHECK_BOUNDS
TEST(IndexedArrayDeathTest, IndexOutsideItsBoundsAborts) {
    Array3<int> a(Bounds{1, 3}, Bounds{0, 4}, Bounds{-1, 2});
    EXPECT_DEATH(a(0, 0, 0), "index 0 of dimension 1 outside 1:3");
    EXPECT_DEATH(a(4, 0, 0), "index 4 of dimension 1 outside 1:3");
    EXPECT_DEATH(a(1, -1, 0), "index -1 of dimension 2 outside 0:4");
    EXPECT_DEATH(a(1, 5, 0), "index 5 of dimension 2 outside 0:4");
    EXPECT_DEATH(a(1, 0, -2), "index -2 of dimension 3 outside -1:2");
    EXPECT_DEATH(a(1, 0, 3), "index 3 of dimension 3 outside -1:2");
}
#endif

}  // namespace
}  // namespace talven
