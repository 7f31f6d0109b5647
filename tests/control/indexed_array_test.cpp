// The indexed-array type: declared bounds, zero start (also in memory that an earlier array
// used), zero pages that are not touched, copies, storage order (last index fastest, contiguous)
// and the index check of the test build.
#include "control/indexed_array.hpp"
#include "control/zero_pages.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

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

// Memory that an earlier array wrote and gave back reads zero in the next array, small arrays
// (from the heap) and large ones (from the system) alike, and so does an array allocated again.
TEST(IndexedArray, ArraysReadZeroInMemoryThatEarlierArraysUsed) {
    for (const int n : {7, 1000, 300000, 5000000}) {
        SCOPED_TRACE(n);
        for (int round = 0; round < 3; ++round) {
            Array2<float> a(Bounds{1, 2}, Bounds{1, n});
            for (std::size_t k = 0; k < a.size(); ++k)
                ASSERT_EQ(a.data()[k], 0.0f) << "element " << k << " of round " << round;
            a.fill(-3.5f);
        }
        Array1<int> b(Bounds{1, n});
        b.fill(42);
        b.allocate(Bounds{0, n});
        ASSERT_EQ(b.size(), static_cast<std::size_t>(n) + 1);
        for (std::size_t k = 0; k < b.size(); ++k) ASSERT_EQ(b.data()[k], 0) << "element " << k;
    }
}

// Elements that are not plain numbers start as their type's value.
TEST(IndexedArray, OtherElementTypesStartValueInitialised) {
    struct Kept {
        float x = 2.5f;
        int n = 0;
    };
    Array2<Kept> a(Bounds{1, 3}, Bounds{1, 4});
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a.data()[k].x, 2.5f);
        EXPECT_EQ(a.data()[k].n, 0);
    }
}

// A copy holds the same values and bounds and is independent of the original; a moved-from
// array is empty.
TEST(IndexedArray, CopiesAreIndependentAndMovesTakeTheStorage) {
    Array2<int> a(Bounds{0, 2}, Bounds{1, 5});
    a(2, 5) = 9;
    Array2<int> b = a;
    EXPECT_EQ(b.lower(0), 0);
    EXPECT_EQ(b.upper(1), 5);
    EXPECT_EQ(b(2, 5), 9);
    b(2, 5) = 4;
    EXPECT_EQ(a(2, 5), 9);
    Array2<int> c(Bounds{1, 1}, Bounds{1, 1});
    c = a;
    EXPECT_EQ(c(2, 5), 9);
    EXPECT_NE(c.data(), a.data());
    const int* storage = a.data();
    Array2<int> d = std::move(a);
    EXPECT_EQ(d.data(), storage);
    EXPECT_EQ(d(2, 5), 9);
    EXPECT_FALSE(a.allocated());
    c = std::move(d);
    EXPECT_EQ(c.data(), storage);
    EXPECT_EQ(c(0, 1), 0);
}

// A large array of numbers takes no memory before it is written: its zeros are pages of the
// system that are not touched (the sanitizers' allocators fill memory themselves).
TEST(IndexedArray, LargeArrayTakesMemoryOnlyWhereItIsWritten) {
    if (!zero_pages_mapped()) GTEST_SKIP() << "a sanitizer build takes every block from its allocator";
    Array3<float> a(Bounds{1, 16}, Bounds{1, 1000}, Bounds{1, 1000});  // 64 MB
    const long page = sysconf(_SC_PAGESIZE);
    const auto first = reinterpret_cast<std::uintptr_t>(a.data()) / page * page;
    const auto last = reinterpret_cast<std::uintptr_t>(a.data() + a.size());
    const std::size_t pages = (last - first + page - 1) / page;
    const auto resident = [&] {
        std::vector<unsigned char> in_memory(pages);
        EXPECT_EQ(mincore(reinterpret_cast<void*>(first), last - first, in_memory.data()), 0);
        std::size_t count = 0;
        for (unsigned char v : in_memory) count += v & 1;
        return count;
    };
    // Before any write at most the page of the block's bookkeeping is in memory (a huge page
    // where the system gives them); a fill would have brought in all 16384 pages.
    constexpr std::size_t HUGE_PAGE = 512;
    EXPECT_LE(resident(), HUGE_PAGE + 1);
    a(1, 1000, 1000) = 1.0f;
    a(9, 1, 1) = 1.0f;
    const std::size_t written = resident();
    EXPECT_GE(written, 2u);
    EXPECT_LE(written, 3 * HUGE_PAGE + 1);
    EXPECT_EQ(a(3, 500, 2), 0.0f);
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
