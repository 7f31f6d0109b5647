// moDDS: the centre chosen from the archive, and the search on analytic functions through the
// evaluation seam (front, rows, closing lines, member limit, the choice).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "control/format_text.hpp"
#include "methods/modds_centre.hpp"
#include "methods/multi_objective_fixture.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pareto_archive.hpp"

namespace talven {
namespace {

using namespace talven::test;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
// One below 1 by the float spacing there, so int(n u + 1) stays at n, e.g. 3 × 0.99999988 + 1 =
// 3.99999964 gives member 3 and never 4.
constexpr float U_MAX = 0.99999988f;  // largest uniform deviate

// Expected output pieces; the tests search for them in the captured console text, so the blank
// line after the end marker is part of the match.
const std::string END_LINES = "...end of optimization\n\n";
const std::string REACHED = "Multi-objective DDS optimization has reached maximum number of iterations.\n";
const std::string FULL =
    "Multi-objective DDS optimization terminated because the maximum number of points in the Pareto front was "
    "reached.\n";

// One case for the choice of centre: u is the uniform deviate handed in and centre the expected
// 1-based member number.
struct CentreCase {
    std::vector<float> objective;  // value of the objective looked at, member by member
    float u;
    int centre;
};

// GoogleTest calls this to show a parameter in failure messages, in place of a byte dump of the
// struct.
void PrintTo(const CentreCase& c, std::ostream* os) {
    *os << "values";
    for (const float v : c.objective) *os << ' ' << v;
    *os << " u " << c.u;
}

class ModdsCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(ModdsCentre, NearestToTheDrawnPoint) {
    const CentreCase& c = GetParam();
    // Objectives 2 and 3 pull against each other, so every member stays whatever objective 1 is.
    allocate_calibration_data();
    P_NUM = 1;
    OF_NUM = 3;
    ParameterVector p = make_parameter_vector();
    // Objective values of one member; only elements 1 to 3 are set.
    Array1<float> f{Bounds{1, 352}};
    ParetoArchive archive;
    // Member j has objective 2 equal to j and objective 3 equal to -j, so each member is best in
    // one of them and no insertion can drop another; the first member starts the archive and the
    // rest are inserted.
    for (std::size_t j = 0; j < c.objective.size(); ++j) {
        f(1) = c.objective[j];
        f(2) = static_cast<float>(j);
        f(3) = -static_cast<float>(j);
        if (j == 0) {
            pareto_start(archive, p, f, f);
        } else {
            pareto_insert(archive, p, f, f);
        }
    }
    ASSERT_EQ(archive.NSETS, static_cast<int>(c.objective.size()));
    // The target is min + u (max - min) over the defined values of objective 1, and the nearest
    // member wins, the lower number on a tie.
    EXPECT_EQ(modds_centre_for_objective(archive, 1, c.u), c.centre);
}

// Worked case: values {5, 1, 3} with u 0.5 give target 1 + 0.5 × 4 = 3, which is member 3; with
// {3, 1, 5} the same target is member 1.
INSTANTIATE_TEST_SUITE_P(
    Modds, ModdsCentre,
    ::testing::Values(
        // Target 2.0: members 1 and 2 equally near, the lower number wins.
        CentreCase{{1, 3, 5}, 0.25f, 1},
        // Target 4.0: members 2 and 3 equally near.
        CentreCase{{1, 3, 5}, 0.75f, 2}, CentreCase{{1, 3, 5}, U_MAX, 3}, CentreCase{{5, 1, 3}, 0.5f, 3},
        CentreCase{{3, 1, 5}, 0.5f, 1},
        // No range: the member is drawn with the same deviate, int(n u + 1).
        CentreCase{{2, 2, 2}, 0.1f, 1}, CentreCase{{2, 2, 2}, 0.5f, 2}, CentreCase{{2, 2, 2}, U_MAX, 3},
        // A failed objective value is neither in the range nor ever the nearest.
        CentreCase{{NaN, 1, 5}, 0.25f, 2}, CentreCase{{NaN, 1, 5}, 0.9f, 3}, CentreCase{{1, NaN, 5}, 0.6f, 3},
        CentreCase{{NaN, NaN, 4}, 0.5f, 2}, CentreCase{{NaN, NaN, NaN}, 0.1f, 1}));

// int(n u + 1): 2 × 0.49 + 1 = 1.98 gives 1, 2 × 0.5 + 1 = 2 gives 2, and 58 × U_MAX + 1 stays
// below 59.
TEST(ModdsCentre, RandomMember) {
    EXPECT_EQ(modds_random_member(1, U_MAX), 1);
    EXPECT_EQ(modds_random_member(2, 0.49f), 1);
    EXPECT_EQ(modds_random_member(2, 0.5f), 2);
    EXPECT_EQ(modds_random_member(3, U_MAX), 3);
    EXPECT_EQ(modds_random_member(58, U_MAX), 58);
}

class Modds : public MultiObjective {
protected:
    // The answers feed the prompt for the chosen front member; a rejected answer makes the prompt
    // ask again with the next line.
    std::string run(int maxiter, const std::string& answers, float r = 0.2f) {
        OPTMETHOD = "moDDS";
        console_use_input_text(answers);
        console_capture_begin();
        optimize_modds(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, r, maxiter);
        return console_capture_end();
    }
    // Index 0 is the start set and index p the p-th evaluated candidate, the same numbering as
    // evaluated_points() and reference_front().
    std::vector<float> point(int p) const {
        if (p == 0) return start;
        return seam_record().candidates[static_cast<std::size_t>(p - 1)];
    }
    std::vector<float> start{-1.0f};
};

TEST_F(Modds, KeepsTheTrueFrontOfATwoObjectiveProblem) {
    // Arbitrary values that moDDS must leave alone, checked at the end, since no weighted
    // combination is formed.
    OFC_OPT = 123.0f;
    OFC_NEW = 456.0f;
    // The answer 0 is rejected with an error naming the front size, then 2 picks the second
    // member.
    const std::string out = run(300, "0\n2\n");
    ASSERT_EQ(seam_record().candidates.size(), 300u);
    EXPECT_EQ(OPT_ITER, 300);

    const std::vector<Objectives> points = evaluated_points();
    const std::vector<int> front = reference_front(points);
    const std::vector<std::string> rows = pareto_rows();
    // The printed front must hold exactly the sets that pairwise comparison keeps, in arrival
    // order, which row_field checks parameter by parameter.
    ASSERT_EQ(rows.size(), front.size());
    ASSERT_GE(front.size(), 2u);
    std::vector<float> front_x;
    for (std::size_t j = 0; j < front.size(); ++j) {
        EXPECT_NE(front[j], 0) << "the start set x = -1 is covered by x = 0";
        const float x = point(front[j])[0];
        front_x.push_back(schaffer_x(x));
        EXPECT_EQ(row_field(rows[j], 3), " " + fmt::f(x, 10, 4));
    }
    EXPECT_EQ(*std::min_element(front_x.begin(), front_x.end()), 0.0f);
    EXPECT_EQ(*std::max_element(front_x.begin(), front_x.end()), 2.0f);
    EXPECT_GE(front.size(), 7u);

    const std::vector<std::string> monitor = archive_rows(out, 3);
    ASSERT_EQ(monitor.size(), 300u);
    for (int t = 1; t <= 300; ++t) {
        // The start set plus the first t candidates, the archive the monitor row of step t
        // describes.
        const std::vector<Objectives> so_far(points.begin(), points.begin() + t + 1);
        EXPECT_EQ(monitor[static_cast<std::size_t>(t - 1)].substr(0, 11),
                  fmt::i(t, 5) + " " + fmt::i(static_cast<long long>(reference_front(so_far).size()), 5));
    }
    // Every candidate lies within the bounds.
    for (const auto& x : seam_record().candidates) {
        EXPECT_GE(x[0], -5.0f);
        EXPECT_LE(x[0], 5.0f);
    }

    EXPECT_NE(out.find(END_LINES + REACHED + "\n parameter sets of the Pareto front:\n"), std::string::npos);
    EXPECT_NE(out.find(" Error: ISET must be between 1 and" + fmt::free_int(static_cast<int>(front.size()))),
              std::string::npos);
    // Member 2 chosen; no weighted combination is formed.
    EXPECT_EQ(P_OPT(1), point(front[1])[0]);
    EXPECT_EQ(OF_OPT(1), points[static_cast<std::size_t>(front[1])][0]);
    EXPECT_EQ(OF_OPT(2), points[static_cast<std::size_t>(front[1])][1]);
    EXPECT_EQ(OFC_OPT, 123.0f);
    EXPECT_EQ(OFC_NEW, 456.0f);
}

// Three parameters, two objectives pulling towards (0,0,0) and (2,2,2).
Objectives two_bowls(const ParameterVector& p) {
    float a = 0.0f, b = 0.0f;
    for (int i = 1; i <= 3; ++i) {
        a = p(i) * p(i) + a;
        b = (p(i) - 2.0f) * (p(i) - 2.0f) + b;
    }
    return {a, b};
}

int differing(const std::vector<float>& a, const std::vector<float>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

TEST_F(Modds, OneIterationMovesOneParameterOfTheStartSet) {
    seam_record().function = two_bowls;
    P_NUM = 3;
    for (int i = 1; i <= 3; ++i) {
        P_LCSTR(i) = -5.0f;
        P_UCSTR(i) = 5.0f;
    }
    start = {0.5f, -1.0f, 3.0f};
    start_at(start);
    // After one iteration the archive holds one or two members, so the answer 1 is valid either
    // way.
    run(1, "1\n");
    ASSERT_EQ(seam_record().candidates.size(), 1u);
    // With a maximum of 1 the search still moves exactly one parameter, and the only possible
    // centre is the start set.
    EXPECT_EQ(differing(seam_record().candidates[0], start), 1);
    EXPECT_EQ(OPT_ITER, 1);
}

// In iteration m the share of moved parameters is 1 - ln(100) / ln(100) = 0, so only the one
// fallback parameter moves, away from some member of the archive as it stood before.
TEST_F(Modds, LastIterationMovesOneParameterOfAMember) {
    seam_record().function = two_bowls;
    P_NUM = 3;
    for (int i = 1; i <= 3; ++i) {
        P_LCSTR(i) = -5.0f;
        P_UCSTR(i) = 5.0f;
    }
    start = {0.5f, -1.0f, 3.0f};
    start_at(start);
    run(100, "1\n");
    ASSERT_EQ(seam_record().candidates.size(), 100u);
    // The archive before the last iteration, and the last candidate.
    std::vector<Objectives> points = evaluated_points();
    // Dropping the last point leaves the archive from which the last centre was chosen.
    points.pop_back();
    const std::vector<float>& last = seam_record().candidates.back();
    bool next_to_a_member = false;
    for (const int p : reference_front(points)) next_to_a_member |= differing(last, point(p)) == 1;
    EXPECT_TRUE(next_to_a_member);
}

TEST_F(Modds, NoIterationListsTheStartSetAlone) {
    // With only the start set in the front, the answer 2 is rejected and 1 is accepted.
    const std::string out = run(0, "2\n1\n");
    EXPECT_TRUE(seam_record().candidates.empty());
    EXPECT_EQ(OPT_ITER, 0);
    EXPECT_EQ(out, END_LINES + REACHED + "\n parameter sets of the Pareto front:\n" +
                       "    #     MSE        MSE      FK          \n" +
                       "    1     1.0000     9.0000    -1.0000\n" +
                       "\nselect \"best\" parameter set of Pareto front [#]: " +
                       " Error: ISET must be between 1 and           1\n" +
                       "\nselect \"best\" parameter set of Pareto front [#]: \n");
    EXPECT_EQ(P_OPT(1), -1.0f);
    EXPECT_EQ(OF_OPT(2), 9.0f);
}

TEST_F(Modds, StopsWhenTheFrontHoldsTenThousandSets) {
    // Objectives p and -p trade off exactly, so every new distinct value stays and the archive
    // only grows until it holds MAXSETS sets.
    seam_record().function = [](const ParameterVector& p) { return Objectives{p(1), -p(1)}; };
    start_at({-7.0f});
    P_LCSTR(1) = -10.0f;
    P_UCSTR(1) = 10.0f;
    const std::string out = run(30000, "1\n");
    const int t = static_cast<int>(seam_record().candidates.size());
    // The start set is the first member, so MAXSETS - 1 distinct candidates are enough to fill the
    // archive; repeated values replace a member rather than add one, hence at least that many
    // evaluations.
    ASSERT_GE(t, MAXSETS - 1);
    ASSERT_LT(t, 30000);
    EXPECT_EQ(OPT_ITER, t);
    const std::vector<std::string> monitor = archive_rows(out, 3);
    ASSERT_EQ(monitor.size(), static_cast<std::size_t>(t));
    // The last monitor row shows the step count and a full archive of MAXSETS sets.
    EXPECT_EQ(monitor.back().substr(0, 11), fmt::i(t, 5) + " " + fmt::i(MAXSETS, 5));
    EXPECT_NE(out.find(END_LINES + FULL), std::string::npos);
    EXPECT_EQ(pareto_rows().size(), static_cast<std::size_t>(MAXSETS));

}

}  // namespace
}  // namespace talven
