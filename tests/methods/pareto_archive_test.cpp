// The Pareto archive: which sets stay, in which order, with NaN objectives, at the member limit,
// and that the rows of staying members are not moved.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "calibration/calibration_data.hpp"
#include "methods/front_reference.hpp"
#include "methods/pareto_archive.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

using Point = std::vector<float>;

// An archive over points given by their objective values; the one parameter of a set is its
// number (0 for the start set), its statistic values are the objective values plus 100 (so
// that a mix-up of the two tables shows).
class Archive {
public:
    explicit Archive(const Point& start) {
        allocate_calibration_data();
        P_NUM = 1;
        OF_NUM = static_cast<int>(start.size());
        put(0, start);
        pareto_start(archive, p_val, of_val, of_tra);
    }
    void insert(int id, const Point& f) {
        put(id, f);
        pareto_insert(archive, p_val, of_val, of_tra);
    }
    // Numbers of the members, oldest first.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (int j = 1; j <= archive.NSETS; ++j) out.push_back(static_cast<int>(archive.x(j, 1)));
        return out;
    }
    ParetoArchive archive;

private:
    void put(int id, const Point& f) {
        p_val(1) = static_cast<float>(id);
        for (std::size_t k = 0; k < f.size(); ++k) {
            of_tra(static_cast<int>(k) + 1) = f[k];
            of_val(static_cast<int>(k) + 1) = f[k] + 100.0f;
        }
    }
    ParameterVector p_val = make_parameter_vector();
    Array1<float> of_val{Bounds{1, 352}};
    Array1<float> of_tra{Bounds{1, 352}};
};

struct InsertCase {
    const char* what;
    std::vector<Point> points;  // the start set first, then the candidates in order
    std::vector<int> expected;  // numbers of the members afterwards (start set 0)
};

void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.what; }

class ArchiveCases : public ::testing::TestWithParam<InsertCase> {};

TEST_P(ArchiveCases, MembersAfterInsertion) {
    const InsertCase& c = GetParam();
    Archive a(c.points[0]);
    for (std::size_t t = 1; t < c.points.size(); ++t) a.insert(static_cast<int>(t), c.points[t]);
    EXPECT_EQ(a.ids(), c.expected) << c.what;
    EXPECT_EQ(a.archive.NSETS, static_cast<int>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Pareto, ArchiveCases,
    ::testing::Values(
        // Members A (1,3), B (2,2), C (3,1) are sets 0, 1, 2; the fourth point is the candidate.
        InsertCase{"(2,1) covers B and C", {{1, 3}, {2, 2}, {3, 1}, {2, 1}}, {0, 3}},
        InsertCase{"(2,3) is covered by A", {{1, 3}, {2, 2}, {3, 1}, {2, 3}}, {0, 1, 2}},
        InsertCase{"(2,2) equals B and replaces it", {{1, 3}, {2, 2}, {3, 1}, {2, 2}}, {0, 2, 3}},
        InsertCase{"better than all in all", {{1, 3}, {2, 2}, {3, 1}, {0.5f, 0.5f}}, {3}},
        InsertCase{"equal to the start set", {{1, 3}, {1, 3}}, {1}},
        InsertCase{"one objective keeps the smallest, equal replaces, worse refused",
                   {{5}, {3}, {4}, {3}, {7}, {2}, {2}},
                   {6}},
        InsertCase{"three objectives, mutually uncovered",
                   {{1, 2, 3}, {3, 2, 1}, {2, 3, 1}, {2, 2, 2}},
                   {0, 1, 2, 3}},
        // NaN is worse than any number and equal to NaN.
        InsertCase{"NaN candidate covered by a member with numbers", {{1, 3}, {NaN, 5}}, {0}},
        InsertCase{"NaN candidate better elsewhere stays", {{1, 3}, {NaN, 0}}, {0, 1}},
        InsertCase{"numbers cover a NaN start set", {{NaN, NaN}, {9, 9}}, {1}},
        InsertCase{"all-NaN candidate refused", {{1, 3}, {NaN, NaN}}, {0}},
        InsertCase{"equal NaN vectors: the newer replaces", {{NaN, 2}, {NaN, 2}}, {1}},
        InsertCase{"NaN candidates do not pile up", {{1, 1}, {NaN, 0.5f}, {NaN, 0.7f}, {NaN, 0.2f}, {NaN, NaN}},
                   {0, 3}},
        InsertCase{"infinity beats NaN", {{NaN, 1}, {INFINITY, 1}}, {1}}));

TEST(ParetoArchive, EqualVectorsKeepTheNewerAndItsValues) {
    Archive a({1, 3});
    a.insert(1, {2, 2});
    a.insert(2, {3, 1});
    a.insert(3, {2, 2});
    ASSERT_EQ(a.ids(), (std::vector<int>{0, 2, 3}));
    // The newest member is last and carries its own statistic values.
    EXPECT_EQ(a.archive.of_tra(3, 1), 2.0f);
    EXPECT_EQ(a.archive.of_opt(3, 2), 102.0f);
    EXPECT_EQ(a.archive.of_opt(1, 1), 101.0f);
    EXPECT_EQ(a.archive.of_tra(2, 2), 1.0f);
}

TEST(ParetoArchive, StartSetTakesTheInitialValues) {
    Archive a({4, NaN});
    ASSERT_EQ(a.archive.NSETS, 1);
    EXPECT_EQ(a.archive.x(1, 1), 0.0f);
    EXPECT_EQ(a.archive.of_tra(1, 1), 4.0f);
    EXPECT_TRUE(std::isnan(a.archive.of_tra(1, 2)));
    EXPECT_EQ(a.archive.of_opt(1, 1), 104.0f);
}

TEST(ParetoArchive, RandomPointSetsMatchABruteForceFilter) {
    std::mt19937 gen(20261212);
    for (int trial = 0; trial < 120; ++trial) {
        const int K = 1 + trial % 4;
        const int n = 1 + static_cast<int>(gen() % 150);
        const bool coarse = trial % 2 == 0;  // few distinct values: many ties and equal vectors
        std::uniform_real_distribution<float> uni(0.0f, 1.0f);
        std::vector<Point> points;
        for (int t = 0; t < n; ++t) {
            Point p(static_cast<std::size_t>(K));
            float sum = 0.0f;
            for (int k = 0; k < K; ++k) {
                if (uni(gen) < 0.05f) {
                    p[k] = NaN;
                } else if (coarse) {
                    p[k] = static_cast<float>(gen() % 4);
                } else if (k + 1 < K) {
                    p[k] = uni(gen);
                    sum += p[k];
                } else {
                    // Near a plane across the objectives, so that large fronts form.
                    p[k] = 1.0f - sum / static_cast<float>(K) + 0.05f * uni(gen);
                }
            }
            points.push_back(p);
        }
        Archive a(points[0]);
        for (int t = 1; t < n; ++t) a.insert(t, points[static_cast<std::size_t>(t)]);
        ASSERT_EQ(a.ids(), test::reference_front(points)) << "trial " << trial << " K " << K << " n " << n;
        // Every member's values belong to its own set.
        for (int j = 1; j <= a.archive.NSETS; ++j) {
            const Point& p = points[static_cast<std::size_t>(a.archive.x(j, 1))];
            for (int k = 1; k <= K; ++k) {
                const float v = p[static_cast<std::size_t>(k - 1)];
                if (std::isnan(v)) {
                    EXPECT_TRUE(std::isnan(a.archive.of_tra(j, k)));
                } else {
                    EXPECT_EQ(a.archive.of_tra(j, k), v);
                    EXPECT_EQ(a.archive.of_opt(j, k), v + 100.0f);
                }
            }
        }
    }
}

TEST(ParetoArchive, RowsOfStayingMembersAreNotMoved) {
    Archive a({0, 10});
    for (int t = 1; t <= 5; ++t) a.insert(t, {static_cast<float>(t), static_cast<float>(10 - t)});
    ASSERT_EQ(a.archive.NSETS, 6);
    std::vector<const float*> before;
    for (int j = 1; j <= 6; ++j) before.push_back(&a.archive.OF_TRA_M(a.archive.slot(j), 1));
    // Covers the start set only: the start set leaves, the others keep their rows where they are.
    a.insert(6, {0, 9.5f});
    ASSERT_EQ(a.ids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(&a.archive.OF_TRA_M(a.archive.slot(j), 1), before[static_cast<std::size_t>(j)]);
}

TEST(ParetoArchive, FillsToTheMemberLimit) {
    // Points on a falling line cover one another in neither direction.
    Archive a({0, 0});
    for (int t = 1; t < MAXSETS; ++t) a.insert(t, {static_cast<float>(t), -static_cast<float>(t)});
    ASSERT_EQ(a.archive.NSETS, MAXSETS);
    EXPECT_EQ(a.archive.x(1, 1), 0.0f);
    EXPECT_EQ(a.archive.x(MAXSETS, 1), static_cast<float>(MAXSETS - 1));
    EXPECT_EQ(a.archive.of_tra(MAXSETS, 2), -static_cast<float>(MAXSETS - 1));
}

TEST(ParetoArchive, FullArchiveTakesAFreedSlotAgain) {
    Archive a({0, 0});
    for (int t = 1; t < MAXSETS - 1; ++t) a.insert(t, {static_cast<float>(t), -static_cast<float>(t)});
    ASSERT_EQ(a.archive.NSETS, MAXSETS - 1);
    // Replaces member 5000 (equal values): the archive stays one short of the limit.
    a.insert(20000, {4999, -4999});
    ASSERT_EQ(a.archive.NSETS, MAXSETS - 1);
    EXPECT_EQ(a.archive.x(MAXSETS - 1, 1), 20000.0f);
    // The last free place.
    a.insert(20001, {-1, 1});
    ASSERT_EQ(a.archive.NSETS, MAXSETS);
    EXPECT_EQ(a.archive.x(MAXSETS, 1), 20001.0f);
    EXPECT_EQ(a.archive.x(4999, 1), 4998.0f);
    EXPECT_EQ(a.archive.x(5000, 1), 5000.0f);
}

}  // namespace
}  // namespace talven
