// Monte Carlo (and moMC) on analytic functions through the evaluation seam: the front it keeps,
// its rows, run files, closing lines, the choice and the combined value of the chosen set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "control/format_text.hpp"
#include "methods/montecarlo_run_file.hpp"
#include "methods/multi_objective_fixture.hpp"
#include "methods/optimization_methods.hpp"
#include "methods/pareto_archive.hpp"

namespace talven {
namespace {

using namespace talven::test;
namespace fs = std::filesystem;

const std::string END_LINES = "...end of optimization\n\n";
const std::string REACHED = "Multi-objective Monte Carlo optimization has reached maximum number of iterations.\n";
const std::string FULL =
    "Multi-objective Monte Carlo optimization terminated because the maximum number of points in the Pareto "
    "front was reached.\n";

class MonteCarlo : public MultiObjective {
protected:
    std::string run(int maxiter, const std::string& answers) {
        OPTMETHOD = "Monte Carlo";
        console_use_input_text(answers);
        console_capture_begin();
        optimize_montecarlo(P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART, maxiter);
        return console_capture_end();
    }
    float candidate_x(int p) const {
        return p == 0 ? -1.0f : seam_record().candidates[static_cast<std::size_t>(p - 1)][0];
    }
};

TEST_F(MonteCarlo, KeepsTheTrueFrontOfATwoObjectiveProblem) {
    const std::string out = run(300, "0\n99999\n1\n");
    ASSERT_EQ(seam_record().candidates.size(), 300u);
    EXPECT_EQ(OPT_ITER, 300);

    const std::vector<Objectives> points = evaluated_points();
    const std::vector<int> front = reference_front(points);
    const std::vector<std::string> rows = pareto_rows();
    ASSERT_EQ(rows.size(), front.size());
    std::vector<float> front_x;
    for (std::size_t j = 0; j < front.size(); ++j) {
        const float x = schaffer_x(candidate_x(front[j]));
        front_x.push_back(x);
        EXPECT_NE(front[j], 0) << "the start set x = -1 is covered by x = 0";
        EXPECT_EQ(row_field(rows[j], 0), fmt::i(static_cast<long long>(j) + 1, 5));
        EXPECT_EQ(row_field(rows[j], 1), " " + fmt::f(x * x, 10, 4));
        EXPECT_EQ(row_field(rows[j], 3), " " + fmt::f(candidate_x(front[j]), 10, 4));
    }
    // Both ends of the front are found, and every member lies between them.
    EXPECT_EQ(*std::min_element(front_x.begin(), front_x.end()), 0.0f);
    EXPECT_EQ(*std::max_element(front_x.begin(), front_x.end()), 2.0f);
    EXPECT_GE(front.size(), 7u);

    // One row per candidate: its number, the size of the front so far, its values.
    const std::vector<std::string> monitor = archive_rows(out, 3);
    ASSERT_EQ(monitor.size(), 300u);
    for (int t = 1; t <= 300; ++t) {
        const std::vector<Objectives> so_far(points.begin(), points.begin() + t + 1);
        const std::string& row = monitor[static_cast<std::size_t>(t - 1)];
        EXPECT_EQ(row.substr(0, 11), fmt::i(t, 5) + " " + fmt::i(static_cast<long long>(reference_front(so_far).size()), 5));
        EXPECT_EQ(row.substr(33), " " + fmt::f(candidate_x(t), 10, 4));
    }

    // The end: closing lines, the front, two refused answers, the choice of member 1.
    const std::string refused = " Error: ISET must be between 1 and" + fmt::free_int(static_cast<int>(front.size())) + "\n";
    EXPECT_NE(out.find(END_LINES + REACHED + "\n parameter sets of the Pareto front:\n"), std::string::npos);
    EXPECT_NE(out.find(refused + "\nselect \"best\" parameter set of Pareto front [#]: " + refused), std::string::npos);
    const float x = candidate_x(front[0]);
    const Objectives f = points[static_cast<std::size_t>(front[0])];
    EXPECT_EQ(P_OPT(1), x);
    EXPECT_EQ(OF_OPT(1), f[0]);
    EXPECT_EQ(OF_OPT(2), f[1]);
    EXPECT_EQ(OF_TRA(1), f[0]);
    EXPECT_EQ(OF_TRA(2), f[1]);
    // Weighted sum of the chosen set's transformed values, in objective order.
    EXPECT_EQ(OFC_OPT, f[1] * 0.75f + (f[0] * 0.25f + 0.0f));
    EXPECT_EQ(OFC_NEW, OFC_OPT);

    // One run file per model run.
    EXPECT_TRUE(fs::exists("output/res/MC_var_00001.txt"));
    EXPECT_TRUE(fs::exists("output/res/MC_var_00300.txt"));
    EXPECT_FALSE(fs::exists("output/res/MC_var_00301.txt"));
}

TEST_F(MonteCarlo, RunFileHoldsTheSnowDepthOfEveryObjectivesSubbasin) {
    run(2, "1\n");
    EXPECT_EQ(read_text("output/res/MC_var_00002.txt"),
              "ND SHGEB_0001 SHGEB_0002\n"
              "     1       12.3      100.0\n"
              "     2        0.0        7.0\n"
              "     3        3.5  1234567.0\n");
    EXPECT_FALSE(fs::exists("output/res/MC_var_00003.txt"));

    // Two objectives on the same subbasin: two equal columns.
    OF_ISPEC(2, 2) = 1;
    seam_record().candidates.clear();
    const std::string out = run(1, "1\n");
    EXPECT_EQ(read_text("output/res/MC_var_00001.txt"),
              "ND SHGEB_0001 SHGEB_0001\n"
              "     1       12.3       12.3\n"
              "     2        0.0        0.0\n"
              "     3        3.5        3.5\n");
    const std::vector<std::string> monitor = archive_rows(out, 3);
    ASSERT_EQ(monitor.size(), 1u);
    EXPECT_EQ(monitor[0].substr(0, 5), "    1");
    const int sets = std::stoi(monitor[0].substr(6, 5));
    EXPECT_TRUE(sets == 1 || sets == 2);
    EXPECT_EQ(pareto_rows().size(), static_cast<std::size_t>(sets));
}

TEST_F(MonteCarlo, NoIterationListsTheStartSetAlone) {
    OFC_OPT = 55.0f;
    const std::string out = run(0, "2\n1\n");
    EXPECT_TRUE(seam_record().candidates.empty());
    EXPECT_EQ(OPT_ITER, 0);
    EXPECT_FALSE(fs::exists("output/res/MC_var_00001.txt"));
    EXPECT_EQ(out, END_LINES + REACHED + "\n parameter sets of the Pareto front:\n" +
                       "    #     MSE        MSE      FK          \n" +
                       "    1     1.0000     9.0000    -1.0000\n" +
                       "\nselect \"best\" parameter set of Pareto front [#]: " +
                       " Error: ISET must be between 1 and           1\n" +
                       "\nselect \"best\" parameter set of Pareto front [#]: \n");
    EXPECT_EQ(P_OPT(1), -1.0f);
    EXPECT_EQ(OF_OPT(1), 1.0f);
    EXPECT_EQ(OF_OPT(2), 9.0f);
    // The combined value of the start set: 9 * 0.75 + 1 * 0.25.
    EXPECT_EQ(OFC_OPT, 7.0f);
}

TEST_F(MonteCarlo, StopsWhenTheFrontHoldsTenThousandSets) {
    // Every set is on the front: f1 = x, f2 = -x. Equal draws replace each other, so the limit
    // comes at some candidate t, a little after 9999.
    seam_record().function = [](const ParameterVector& p) { return Objectives{p(1), -p(1)}; };
    start_at({-7.0f});
    P_LCSTR(1) = 0.0f;
    P_UCSTR(1) = 1.0f;
    IDAY = 1;
    std::string out = run(20000, "1\n");
    const int t = static_cast<int>(seam_record().candidates.size());
    ASSERT_GE(t, MAXSETS - 1);
    ASSERT_LT(t, 20000);
    EXPECT_EQ(OPT_ITER, t);
    std::vector<std::string> monitor = archive_rows(out, 3);
    ASSERT_EQ(monitor.size(), static_cast<std::size_t>(t));
    EXPECT_EQ(monitor.back().substr(0, 11), fmt::i(t, 5) + " " + fmt::i(MAXSETS, 5));
    EXPECT_NE(out.find(END_LINES + FULL), std::string::npos);
    EXPECT_EQ(pareto_rows().size(), static_cast<std::size_t>(MAXSETS));
    EXPECT_TRUE(fs::exists(montecarlo_run_file_name(t)));
    EXPECT_FALSE(fs::exists(montecarlo_run_file_name(t + 1)));

    // The candidates do not depend on the maximum: with the maximum t the same candidates fill
    // the front at the last iteration, which ends with the other closing line.
    seam_record().candidates.clear();
    start_at({-7.0f});
    out = run(t, "1\n");
    EXPECT_EQ(static_cast<int>(seam_record().candidates.size()), t);
    EXPECT_EQ(OPT_ITER, t);
    EXPECT_NE(out.find(END_LINES + REACHED), std::string::npos);
}

// The method makes no folder of the run files (the calibration finds it before its initial run):
// without it the first run file cannot be created, and the program stops naming that file, with
// nothing made in output/.
TEST_F(MonteCarlo, MissingRunFolderIsNotMade) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "a file in its place" : "missing");
        fs::remove_all("output/res");
        if (blocked) test::write_text("output/res", "not a folder\n");
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                seam_record().candidates.clear();
                run(3, "1\n");
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(1), "cannot create the run file \"output/res/MC_var_00001.txt\"");
        if (blocked)
            EXPECT_EQ(test::read_text("output/res"), "not a folder\n");
        else
            EXPECT_FALSE(fs::exists("output/res"));
    }
}

// A run file whose way leads out of output/ through a link (one made after the calibration looked
// at the folder) stops the program naming the file, the link and its target; nothing is made
// where the link leads.
TEST_F(MonteCarlo, RunFileBehindALinkLeadingOutNamesTheLink) {
    fs::remove_all("output/res");
    fs::create_directories("outside");
    fs::create_directory_symlink("../outside", "output/res");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            seam_record().candidates.clear();
            run(3, "1\n");
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(1),
        "ERROR: cannot create the run file \"output/res/MC_var_00001.txt\": the link \"output/res\" \\(to "
        "\"../outside\"\\) leads out of output/\n");
    EXPECT_TRUE(fs::is_empty("outside"));
    fs::remove("output/res");
}

TEST_F(MonteCarlo, SameSeedDrawsTheSameCandidates) {
    run(20, "1\n");
    const auto first = seam_record().candidates;
    for (const auto& x : first) {
        EXPECT_GE(x[0], -5.0f);
        EXPECT_LT(x[0], 5.0f);
    }
    seam_record().candidates.clear();
    start_at({-1.0f});
    run(20, "1\n");
    EXPECT_EQ(seam_record().candidates, first);
    seam_record().candidates.clear();
    start_at({-1.0f});
    OPT_SEED = 1977.0f;
    run(20, "1\n");
    EXPECT_NE(seam_record().candidates, first);
}

TEST_F(MonteCarlo, FailedObjectiveDoesNotFillTheFront) {
    // Objective 1 cannot be computed in any candidate run.
    seam_record().function = [](const ParameterVector& p) {
        return Objectives{std::numeric_limits<float>::quiet_NaN(), (p(1) - 2.0f) * (p(1) - 2.0f)};
    };
    run(100, "1\n");
    // The start set (1, 9) and the candidate nearest to x = 2, which no NaN run covers.
    const std::vector<int> front = reference_front(evaluated_points());
    const std::vector<std::string> rows = pareto_rows();
    ASSERT_EQ(front.size(), 2u);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(front[0], 0);
    EXPECT_EQ(row_field(rows[0], 3), "    -1.0000");
    EXPECT_EQ(row_field(rows[1], 1), "        NaN");
    EXPECT_EQ(row_field(rows[1], 3), " " + fmt::f(candidate_x(front[1]), 10, 4));
}

TEST(MonteCarloRunFile, NamesWidenAboveFiveDigits) {
    EXPECT_EQ(montecarlo_run_file_name(1), "output/res/MC_var_00001.txt");
    EXPECT_EQ(montecarlo_run_file_name(250), "output/res/MC_var_00250.txt");
    EXPECT_EQ(montecarlo_run_file_name(99999), "output/res/MC_var_99999.txt");
    EXPECT_EQ(montecarlo_run_file_name(100000), "output/res/MC_var_100000.txt");
    EXPECT_EQ(montecarlo_run_file_name(1234567), "output/res/MC_var_1234567.txt");
}

}  // namespace
}  // namespace talven
