// Calibration passes of the built program on the fixture basin with two parameters, field
// capacity and the soil shape factor BETA of every zone: the Rosenbrock rows follow the first
// stage of the search along the coordinate axes, and the multi-objective grid search (NSE of
// subbasin 1 and MSE of subbasin 2) walks its grid and keeps the non-dominated points. A repeat
// with the same settings gives the same monitor file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Answers from the modification menu to the parameter summary: absolute modification, two
// parameters over every zone, FK (0.5 in the file) and BETA (2 in the file), each with its bounds
// and the step the method asks for (Rosenbrock's initial step, the grid search's number of values).
struct Bounds {
    double lo, hi;
};
std::string two_parameters(Bounds fk, Bounds beta, const std::string& fk_step, const std::string& beta_step) {
    const auto number = [](double v) { return std::to_string(v) + "\n"; };
    return "1\n2\n14\n-1\n" + number(fk.lo) + number(fk.hi) + fk_step + "\n" + "2\n-1\n" + number(beta.lo) +
           number(beta.hi) + beta_step + "\ny\n";
}

// The monitor file of a pass, run twice in fresh copies of the fixture with one thread: the two
// files are the same but for the clock times of the title and of the report.
struct RepeatedPass {
    std::string monitor;
    std::string front;  // output/Pareto.txt
    std::string out;
};

RepeatedPass run_pass_twice(const std::string& name, const std::string& answers) {
    RepeatedPass first;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "first pass" : "repeat");
        const auto dir = basin_small_copy(name + (k == 0 ? "" : "-again"));
        const ProgramRun r = run_program(dir, answers, ONE_THREAD);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        RepeatedPass p{read_file(dir / "output" / "opt.txt"), read_file(dir / "output" / "Pareto.txt"), r.out};
        fs::remove_all(dir);
        if (k == 0) {
            first = p;
            continue;
        }
        const auto without_times = [](const std::string& m) {
            return without_time_stamp(m.substr(0, m.find("time of optimization:")));
        };
        EXPECT_FALSE(first.monitor.empty());
        EXPECT_EQ(without_times(p.monitor), without_times(first.monitor));
        EXPECT_EQ(p.front, first.front);
    }
    return first;
}

// Printed values (F10.4) are within this of the value they show.
constexpr double PRINTED = 0.5e-4;

// The first stage of Rosenbrock's search as the rows must show it. The directions are the
// coordinate axes. A trial moves the base point along the current direction by that direction's
// step; a trial that is not strictly inside the bounds is not evaluated and its step is halved.
// A success (a value below the base value) keeps the trial as the base point and triples the
// step; a failure goes back to the base point, reverses the step and halves it. After the last
// direction the cycle starts again with the first; the stage ends with the first cycle after which
// every direction has had a success and then at least two failures (a direction is stuck only
// after five failures, more than a pass of at most 9 evaluations of two parameters can give).
struct AxisStage {
    std::vector<double> base, step, lo, hi;
    double base_value = 0.0;
    std::vector<int> failures = std::vector<int>(base.size(), 0);
    std::vector<int> succeeded = std::vector<int>(base.size(), 0);
    std::size_t dir = 0;

    std::vector<double> trial() {
        for (;;) {
            std::vector<double> x = base;
            x[dir] += step[dir];
            if (x[dir] > lo[dir] && x[dir] < hi[dir]) return x;
            step[dir] *= 0.5;
        }
    }
    // Takes the outcome of the current trial; true when the stage ends here.
    bool outcome(bool success, double value) {
        if (success) {
            base = trial();
            base_value = value;
            failures[dir] = 0;
            succeeded[dir] = 1;
            step[dir] *= 3.0;
        } else {
            trial();  // the halvings of an out-of-bounds trial stay
            step[dir] *= -0.5;
            ++failures[dir];
        }
        if (++dir < base.size()) return false;
        dir = 0;
        for (std::size_t j = 0; j < base.size(); ++j)
            if (failures[j] < 2 || succeeded[j] == 0) return false;
        return true;
    }
};

bool near_point(const std::vector<double>& printed, const std::vector<double>& x) {
    for (std::size_t j = 0; j < x.size(); ++j)
        if (std::fabs(printed[j] - x[j]) > PRINTED + 1e-5 * std::fabs(x[j])) return false;
    return true;
}

TEST(TwoParameterPasses, RosenbrockFollowsTheAxesOfItsFirstStage) {
    const int maxiter = 8;
    const Bounds fk{0.0, 1.0}, beta{1.0, 5.0};
    const RepeatedPass p = run_pass_twice(
        "rosenbrock-two", CALIBRATION_SETUP + "1\n" + two_parameters(fk, beta, "0.1", "0.5") + "1\n1\n1\n0\ny\n" +
                              "1\n" + std::to_string(maxiter) + "\n" + SAVE_NOTHING_AND_QUIT);
    const auto lines = lines_of(p.monitor);
    const std::size_t row0 = first_row(lines);
    ASSERT_LT(row0, lines.size()) << p.out;
    // Rows: step, OF_opt, OF_new, NSE, FK, BETA; the combination is the negated NSE.
    std::vector<std::vector<double>> rows;
    std::vector<std::size_t> stage_lines;  // rows after which " end of stage" stands
    std::size_t i = row0;
    for (; i < lines.size() && lines[i] != "...end of optimization"; ++i) {
        if (lines[i].rfind(" end of stage", 0) == 0) {
            EXPECT_EQ(lines[i], " end of stage" + talven::fmt::i(static_cast<long long>(stage_lines.size()) + 1, 4));
            stage_lines.push_back(rows.size() - 1);
            continue;
        }
        ASSERT_EQ(lines[i].size(), 5u + 5 * 11) << lines[i];
        ASSERT_EQ(lines[i].substr(0, 5), talven::fmt::i(static_cast<long long>(rows.size()), 5)) << lines[i];
        rows.push_back(row_fields(lines[i], 5));
        EXPECT_NEAR(rows.back()[1], -rows.back()[2], 2 * PRINTED);
    }
    const int evaluations = static_cast<int>(rows.size()) - 1;
    ASSERT_GE(evaluations, 1);
    ASSERT_LE(evaluations, maxiter);
    // Row 0 is the start point.
    EXPECT_NEAR(rows[0][3], 0.5, PRINTED);
    EXPECT_NEAR(rows[0][4], 2.0, PRINTED);

    AxisStage stage{{0.5, 2.0}, {0.1, 0.5}, {fk.lo, beta.lo}, {fk.hi, beta.hi}, rows[0][1]};
    // Rows up to the last one of the first stage (after it the directions are rotated).
    std::size_t stage_ends_after = rows.size();
    for (std::size_t k = 1; k < rows.size() && k < stage_ends_after; ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        const std::vector<double> printed = {rows[k][3], rows[k][4]};
        ASSERT_TRUE(near_point(printed, stage.trial())) << printed[0] << " " << printed[1];
        // OF_opt is the best value before the row: the base value of the search.
        EXPECT_NEAR(rows[k][0], stage.base_value, 2 * PRINTED);
        // A success or a failure, where the printed values decide it; otherwise the next trial does.
        const double value = rows[k][1];
        bool success = value < stage.base_value - 2 * PRINTED;
        if (value <= stage.base_value + 2 * PRINTED && !success && k + 1 < rows.size()) {
            AxisStage if_success = stage;
            if_success.outcome(true, value);
            success = near_point({rows[k + 1][3], rows[k + 1][4]}, if_success.trial());
        }
        if (stage.outcome(success, success ? value : stage.base_value)) stage_ends_after = k + 1;  // first row of stage 2
    }
    // The first " end of stage" line follows the row of the first trial of the new stage.
    if (stage_ends_after < rows.size()) {
        ASSERT_FALSE(stage_lines.empty());
        EXPECT_EQ(stage_lines[0], stage_ends_after);
    } else {
        EXPECT_TRUE(stage_lines.empty());
    }

    // The end: the maximum, or the recent values settled within the accuracy 1e-4 (the mean change
    // over the last 3 x 2 evaluations); a run that stops early has converged.
    ASSERT_LT(i + 2, lines.size());
    EXPECT_EQ(lines[i + 1], "");
    const auto mean_change = [&](int last) {
        double sum = 0.0;
        for (int k = last - 5; k <= last; ++k)
            sum += std::fabs(rows[static_cast<std::size_t>(k)][1] - rows[static_cast<std::size_t>(k - 1)][1]);
        return sum / 6.0;
    };
    for (int k = 6; k < evaluations; ++k) EXPECT_GT(mean_change(k), 1e-4 - 2 * PRINTED) << "not stopped at " << k;
    if (evaluations < maxiter) {
        ASSERT_GE(evaluations, 6);
        EXPECT_LE(mean_change(evaluations), 1e-4 + 2 * PRINTED);
        EXPECT_EQ(lines[i + 2], " Rosenbrock optimization has converged to optimum.");
    } else {
        EXPECT_TRUE(lines[i + 2] == "Rosenbrock optimization has reached the maximum number of iterations." ||
                    lines[i + 2] == " Rosenbrock optimization has converged to optimum.")
            << lines[i + 2];
    }
    EXPECT_NE(p.out.find("...end of optimization\n\n" + lines[i + 2] + "\n"), std::string::npos);
}

// The objective values of a row or front member (NSE, MSE) and its parameters (FK, BETA), from the
// numbers after the first `skip` characters.
struct Point {
    double nse, mse, fk, beta;
};
Point point_of(const std::string& line, std::size_t skip) {
    const auto v = row_fields(line, skip);
    return v.size() == 4 ? Point{v[0], v[1], v[2], v[3]} : Point{NAN, NAN, NAN, NAN};
}

// a is better than b by more than the printing can hide in both objectives (higher NSE, lower MSE).
bool clearly_dominates(const Point& a, const Point& b) {
    return a.nse > b.nse + 2 * PRINTED && a.mse < b.mse - 2 * PRINTED;
}

TEST(TwoParameterPasses, MultiObjectiveGridWalksEveryPointAndKeepsTheFront) {
    const Bounds fk{0.2, 0.8}, beta{1.0, 3.0};
    // Grid of 3 x 2 points, evaluations to spare; NSE of subbasin 1 and MSE of subbasin 2; set 1
    // of the front chosen.
    const RepeatedPass p = run_pass_twice("modstep-two", CALIBRATION_SETUP + "10\n" + two_parameters(fk, beta, "3", "2") +
                                                             "2\n1\n1\n0\n8\n2\n0\ny\n" + "1\n10\n" + "1\n" +
                                                             SAVE_NOTHING_AND_QUIT);
    const auto lines = lines_of(p.monitor);
    const std::size_t row0 = first_row(lines);
    ASSERT_LT(row0 + 9, lines.size()) << p.out;
    // Row 0 is the start set, the first member of the front.
    EXPECT_EQ(lines[row0].substr(0, 11), "    0     1");
    std::vector<Point> evaluated = {point_of(lines[row0], 11)};
    // The walk: the last parameter changes fastest; grid index k of n values gives
    // lo + (hi - lo) * (k - 1) / (n - 1).
    const float fk_values[3] = {0.2f, 0.2f + (0.8f - 0.2f) * 1.0f / 2.0f, 0.8f};
    const float beta_values[2] = {1.0f, 3.0f};
    int sets = 1;
    for (int k = 1; k <= 6; ++k) {
        const std::string& row = lines[row0 + static_cast<std::size_t>(k)];
        SCOPED_TRACE(row);
        ASSERT_EQ(row.size(), 11u + 4 * 11);
        EXPECT_EQ(row.substr(0, 5), talven::fmt::i(k, 5));
        const int now = std::stoi(row.substr(6, 5));
        EXPECT_GE(now, 1);
        EXPECT_LE(now, sets + 1);  // one new member at most per point
        sets = now;
        const Point pt = point_of(row, 11);
        EXPECT_NEAR(pt.fk, fk_values[(k - 1) / 2], PRINTED);
        EXPECT_NEAR(pt.beta, beta_values[(k - 1) % 2], PRINTED);
        evaluated.push_back(pt);
    }
    EXPECT_EQ(lines[row0 + 7], "...end of optimization");
    EXPECT_EQ(lines[row0 + 8], "");
    EXPECT_EQ(lines[row0 + 9], "Multi-objective DStep optimization has finished all loops.");
    EXPECT_NE(p.out.find("...end of optimization\n\nMulti-objective DStep optimization has finished all loops.\n"),
              std::string::npos);

    // The front: as many members as the last row counts, each an evaluated point that no evaluated
    // point beats in both objectives; a point that every other one is worse than in some objective
    // is a member.
    const auto front_lines = lines_of(p.front);
    ASSERT_EQ(front_lines.size(), static_cast<std::size_t>(2 + sets)) << p.front;
    EXPECT_EQ(front_lines[1].rfind("    #     NSE        MSE      FK", 0), 0u) << front_lines[1];
    EXPECT_NE(front_lines[1].find("BETA"), std::string::npos) << front_lines[1];
    std::vector<Point> front;
    for (int j = 1; j <= sets; ++j) {
        const std::string& member = front_lines[static_cast<std::size_t>(1 + j)];
        EXPECT_EQ(member.substr(0, 5), talven::fmt::i(j, 5));
        front.push_back(point_of(member, 5));
    }
    const auto same = [](const Point& a, const Point& b) {
        return std::fabs(a.nse - b.nse) < 1e-9 && std::fabs(a.mse - b.mse) < 1e-9 && std::fabs(a.fk - b.fk) < 1e-9 &&
               std::fabs(a.beta - b.beta) < 1e-9;
    };
    for (const Point& m : front) {
        bool found = false;
        for (const Point& e : evaluated) {
            found = found || same(m, e);
            EXPECT_FALSE(clearly_dominates(e, m)) << m.fk << " " << m.beta;
        }
        EXPECT_TRUE(found) << m.fk << " " << m.beta;
    }
    for (const Point& e : evaluated) {
        bool never_beaten = true;
        for (const Point& o : evaluated) {
            if (&o == &e) continue;
            const bool o_worse_somewhere = o.nse < e.nse - 2 * PRINTED || o.mse > e.mse + 2 * PRINTED;
            never_beaten = never_beaten && o_worse_somewhere;
        }
        if (!never_beaten) continue;
        bool member = false;
        for (const Point& m : front) member = member || same(m, e);
        EXPECT_TRUE(member) << e.fk << " " << e.beta;
    }
}

}  // namespace
