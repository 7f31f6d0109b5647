#pragma once
// Test helpers of the shuffled complex evolution search: one objective whose value a test
// function gives in place of a model run, a record of every evaluated point, a scratch working
// folder with an output/ subfolder, and the calibration vectors of a pass.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calibration/calibration_data.hpp"
#include "calibration/monitor_file.hpp"
#include "control/console.hpp"
#include "e2e/calibration_runs.hpp"
#include "e2e/run_program.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/random_numbers.hpp"
#include "methods/sce_routines.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven::test {

// The test function of the objective: the value of a candidate (parameters 1..P_NUM).
inline std::function<float(const std::vector<float>&)> sce_test_function;
// Every point evaluated so far, in order.
inline std::vector<std::vector<float>> sce_evaluated;

inline void sce_seam(const ParameterVector& P_VAL) {
    std::vector<float> x;
    for (int i = 1; i <= P_NUM; ++i) x.push_back(P_VAL(i));
    sce_evaluated.push_back(x);
    OF_VAL(1) = sce_test_function(x);
}

// Calibration data of a pass with n parameters, one objective (a statistic kept as it is, weight
// 1) computed by `f`, method "SCE", bounds [lower, upper] for every parameter.
struct ScePass {
    ParameterVector P_VAL = make_parameter_vector();
    ParameterVector P_LCSTR = make_parameter_vector();
    ParameterVector P_UCSTR = make_parameter_vector();
    ParameterVector P_OPT = make_parameter_vector();
    ParameterVector P_MSTART = make_parameter_vector();

    ScePass(int n, float lower, float upper, std::function<float(const std::vector<float>&)> f) {
        allocate_calibration_data();
        init_statistics_table();
        OPTMETHOD = "SCE";
        P_NUM = n;
        OF_NUM = 1;
        OF_ISPEC(1, 1) = 8;  // mean squared error: minimised as it is
        OF_RSPEC(1, 3) = 1.0f;
        for (int i = 1; i <= n; ++i) {
            P_LCSTR(i) = lower;
            P_UCSTR(i) = upper;
        }
        sce_test_function = std::move(f);
        sce_evaluated.clear();
        set_evaluation_seam(sce_seam);
        reset_random_numbers();
    }
    ~ScePass() { set_evaluation_seam(nullptr); }

    // The start point and its value as the calibration's initial run leaves them.
    void start_at(const std::vector<float>& x) {
        for (int i = 1; i <= P_NUM; ++i) P_VAL(i) = x[static_cast<std::size_t>(i - 1)];
        OFC_OPT = sce_test_function(x);
        for (int i = 1; i <= P_NUM; ++i) P_OPT(i) = P_VAL(i);
    }
};

// The test runs in a fresh working folder with an output/ subfolder and returns to the previous
// one at the end.
struct SceScratchFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path dir;
    explicit SceScratchFolder(const std::string& name) {
        dir = talven::testing::scratch_folder(name);
        std::filesystem::create_directories(dir / "output");
        std::filesystem::current_path(dir);
    }
    ~SceScratchFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name) const { return talven::testing::read_file(dir / name); }
};

// The lines of a text.
using talven::testing::lines_of;

// Classic test functions of global optimization with known minima.
inline float goldstein_price(const std::vector<float>& v) {
    const double x = v[0], y = v[1];
    const double a = 1 + (x + y + 1) * (x + y + 1) * (19 - 14 * x + 3 * x * x - 14 * y + 6 * x * y + 3 * y * y);
    const double b = 30 + (2 * x - 3 * y) * (2 * x - 3 * y) * (18 - 32 * x + 12 * x * x + 48 * y - 36 * x * y + 27 * y * y);
    return static_cast<float>(a * b);
}

inline float hartman3(const std::vector<float>& v) {
    static const double alpha[4] = {1.0, 1.2, 3.0, 3.2};
    static const double A[4][3] = {{3.0, 10, 30}, {0.1, 10, 35}, {3.0, 10, 30}, {0.1, 10, 35}};
    static const double P[4][3] = {{0.3689, 0.1170, 0.2673},
                                   {0.4699, 0.4387, 0.7470},
                                   {0.1091, 0.8732, 0.5547},
                                   {0.03815, 0.5743, 0.8828}};
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        double inner = 0.0;
        for (int j = 0; j < 3; ++j) inner += A[i][j] * (v[j] - P[i][j]) * (v[j] - P[i][j]);
        sum += alpha[i] * std::exp(-inner);
    }
    return static_cast<float>(-sum);
}

}  // namespace talven::test
