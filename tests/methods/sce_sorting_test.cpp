#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "methods/sce_routines.hpp"

using namespace talven;

namespace {

Array1<float> values(const std::vector<float>& v) {
    Array1<float> a(Bounds{1, static_cast<int>(v.size())});
    for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
    return a;
}

std::vector<int> index_order(const std::vector<float>& v) {
    const Array1<float> a = values(v);
    Array1<int> indx(Bounds{1, static_cast<int>(v.size())});
    sce_index_sort(static_cast<int>(v.size()), a, indx);
    std::vector<int> out;
    for (int i = 1; i <= static_cast<int>(v.size()); ++i) out.push_back(indx(i));
    return out;
}

}  // namespace

// Equal values come out in the order the heap sort's strict comparisons give them, not in their
// original order; the expected permutations were traced by hand through the heap steps.
TEST(SceIndexSort, OrderOfEqualValuesFollowsTheHeap) {
    struct Case {
        std::vector<float> v;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{1, 1, 1}, {2, 3, 1}},
        {{2, 1, 2, 1}, {2, 4, 3, 1}},
        {{3, 1, 2}, {2, 3, 1}},
        {{1, 2}, {1, 2}},
        {{5, 5}, {2, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(index_order(c.v), c.order);
}

TEST(SceIndexSort, ListsManyValuesAscending) {
    std::vector<float> v;
    for (int i = 0; i < 101; ++i) v.push_back(static_cast<float>((i * 37) % 23));  // many ties
    const std::vector<int> order = index_order(v);
    std::vector<int> seen(v.size() + 1, 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        ++seen[static_cast<std::size_t>(order[i])];
        if (i > 0) {
            EXPECT_LE(v[static_cast<std::size_t>(order[i - 1] - 1)], v[static_cast<std::size_t>(order[i] - 1)]);
        }
    }
    for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_EQ(seen[k], 1) << k;
}

// A run without value (NaN) sorts after every number, so the best point of a population holding
// one stays first and the run without value becomes the worst; numbers keep their order.
TEST(SceIndexSort, RunsWithoutValueSortLast) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> v;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{9.6555f, nan, 9.0536f, 8.0626f}, {4, 3, 1, 2}},
        {{nan, 1, 2}, {2, 3, 1}},
        {{3, 2, nan}, {2, 1, 3}},
        {{nan, 5, nan, 4}, {4, 2, 0, 0}},  // the two runs without value last, in either order
    };
    for (const Case& c : cases) {
        const std::vector<int> order = index_order(c.v);
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (c.order[i] != 0) {
                EXPECT_EQ(order[i], c.order[i]) << "place " << i + 1;
            } else {
                EXPECT_TRUE(std::isnan(c.v[static_cast<std::size_t>(order[i] - 1)])) << "place " << i + 1;
            }
        }
    }
}

TEST(SceSortPoints, RowsTravelWithTheirValues) {
    Array2<float> rb = make_sce_table();
    Array1<float> ra(Bounds{1, SCE_MAXPOINT});
    const float v[4] = {2, 1, 2, 1};
    for (int i = 1; i <= 4; ++i) {
        ra(i) = v[i - 1];
        rb(i, 1) = static_cast<float>(10 * i);
        rb(i, 2) = static_cast<float>(-i);
    }
    rb(5, 1) = 99.0f;  // beyond n: untouched
    sce_sort_points(4, 2, rb, ra);
    // The tie order of the index sort: points 2, 4, 3, 1.
    const int from[4] = {2, 4, 3, 1};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(ra(i), v[from[i - 1] - 1]);
        EXPECT_EQ(rb(i, 1), static_cast<float>(10 * from[i - 1]));
        EXPECT_EQ(rb(i, 2), static_cast<float>(-from[i - 1]));
    }
    EXPECT_EQ(rb(5, 1), 99.0f);
}

TEST(SceSortValues, PositionsAscending) {
    const std::vector<std::vector<int>> cases = {{3, 1, 2}, {5, 4, 3, 2, 1}, {1, 7}, {9, 2, 14, 6, 11, 3, 8}};
    for (const auto& c : cases) {
        Array1<int> ra(Bounds{1, SCE_MAXSUB});
        for (std::size_t i = 0; i < c.size(); ++i) ra(static_cast<int>(i) + 1) = c[i];
        sce_sort_values(static_cast<int>(c.size()), ra);
        std::vector<int> sorted = c;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(ra(static_cast<int>(i) + 1), sorted[i]);
    }
}
