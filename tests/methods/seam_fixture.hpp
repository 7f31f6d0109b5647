#pragma once
// Methods tested on analytic functions: the model run is replaced by a test function of the
// candidate that fills OF_VAL; statistic 8 (MSE, transformed as it is) and weight 1 make the
// combined value equal to the sum of the function values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "e2e/calibration_runs.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/random_numbers.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven::test {

// The function the seam evaluates; it writes OF_VAL(1..OF_NUM).
inline std::function<void(const ParameterVector&)>& seam_function() {
    static std::function<void(const ParameterVector&)> fn;
    return fn;
}
inline void call_seam_function(const ParameterVector& P_VAL) { seam_function()(P_VAL); }

class SeamFixture : public ::testing::Test {
protected:
    void SetUp() override {
        allocate_calibration_data();
        init_statistics_table();
        reset_random_numbers();
        OPTMETHOD = "DDS";
        use_objectives(1);
        set_evaluation_seam(&call_seam_function);
    }
    void TearDown() override {
        set_evaluation_seam(nullptr);
        seam_function() = nullptr;
        reset_random_numbers();
        OF_NUM = 0;
        P_NUM = 0;
    }
    // n objectives of statistic 8 (transformed unchanged), weight 1 each.
    static void use_objectives(int n) {
        OF_NUM = n;
        for (int k = 1; k <= n; ++k) {
            OF_ISPEC(k, 1) = 8;
            OF_RSPEC(k, 3) = 1.0f;
        }
    }
    static ParameterVector vector_of(const std::vector<float>& values) {
        ParameterVector v = make_parameter_vector();
        for (std::size_t i = 0; i < values.size(); ++i) v(static_cast<int>(i) + 1) = values[i];
        return v;
    }
};

// The lines of a text.
using talven::testing::lines_of;

}  // namespace talven::test
