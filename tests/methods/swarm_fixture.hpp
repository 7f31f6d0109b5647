#pragma once
// Test support for the swarm methods: an evaluation stand-in that records every candidate and
// scores it with a test function, the console rows read back as numbers, and a replay of the
// uniform random stream as a swarm draws it at its start.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/random_numbers.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven::test {

// A test function of the candidate: fills OF_VAL(1..OF_NUM).
using TestFunction = void (*)(const ParameterVector& P_VAL);

struct SwarmRecord {
    static inline std::vector<std::vector<float>> candidates;  // P_VAL(1..P_NUM) of every evaluation
    static inline TestFunction function = nullptr;
};

inline void swarm_recording_seam(const ParameterVector& P_VAL) {
    std::vector<float> x;
    for (int i = 1; i <= P_NUM; ++i) x.push_back(P_VAL(i));
    SwarmRecord::candidates.push_back(x);
    SwarmRecord::function(P_VAL);
}

// ---- test functions (objective 1 .. OF_NUM, each taken as it is: MSE, code 1) ----------------
inline int evaluation_count() { return static_cast<int>(SwarmRecord::candidates.size()); }

// Each evaluation better than every earlier one.
inline void ever_better(const ParameterVector&) { OF_VAL(1) = -static_cast<float>(evaluation_count()); }
// The same value for every candidate.
inline void constant_five(const ParameterVector&) { OF_VAL(1) = 5.0f; }
// Sum of squares.
inline void sphere(const ParameterVector& P_VAL) {
    float s = 0.0f;
    for (int i = 1; i <= P_NUM; ++i) s += P_VAL(i) * P_VAL(i);
    OF_VAL(1) = s;
}

// One row of the console, split into numbers.
inline std::vector<double> row_numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    return v;
}

// The monitor rows of a console capture: lines of exactly `columns` numbers.
inline std::vector<std::vector<double>> console_rows(const std::string& text, std::size_t columns) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto v = row_numbers(line);
        std::istringstream check(line);
        std::string token;
        std::size_t tokens = 0;
        while (check >> token) ++tokens;
        if (tokens == columns && v.size() == columns) rows.push_back(v);
    }
    return rows;
}

// The draws a swarm of M particles and N parameters makes at its start, replayed from the same
// seed setting: positions of particles 2..M, then the uniform numbers of the velocities 1..M.
struct StartDraws {
    std::vector<std::vector<float>> position_u;  // [j-1][i-1], rows of particle 1 empty
    std::vector<std::vector<float>> velocity_u;  // [j-1][i-1]
    std::vector<float> later;                    // the next draws of the stream, in order
};
inline StartDraws replay_start(float seed_setting, int M, int N, int later = 0) {
    StartDraws d;
    std::int32_t seed = initial_random_seed(seed_setting);
    random_uniform(seed);
    d.position_u.resize(M);
    d.velocity_u.resize(M);
    for (int j = 2; j <= M; ++j)
        for (int i = 1; i <= N; ++i) d.position_u[j - 1].push_back(random_uniform(seed));
    for (int j = 1; j <= M; ++j)
        for (int i = 1; i <= N; ++i) d.velocity_u[j - 1].push_back(random_uniform(seed));
    for (int n = 0; n < later; ++n) d.later.push_back(random_uniform(seed));
    return d;
}
// Initial velocity from its uniform number: 2u - 1 kept at least 0.1 in size, times 0.1 of the range.
inline float initial_velocity(float u, float lower, float upper) {
    float r = 2.0f * u - 1.0f;
    if (r > -0.1f && r < 0.1f) r = r >= 0.0f ? 0.1f : -0.1f;
    return r * 0.1f * (upper - lower);
}

// Calibration state for a swarm on test functions: N parameters in [lower, upper] starting at
// `start`, K objectives taken as they are with weight 1, M particles, the initial run's values.
class SwarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        allocate_calibration_data();
        init_statistics_table();
        reset_random_numbers();
        SwarmRecord::candidates.clear();
        set_evaluation_seam(&swarm_recording_seam);
        P_VAL = make_parameter_vector();
        P_LCSTR = make_parameter_vector();
        P_UCSTR = make_parameter_vector();
        P_OPT = make_parameter_vector();
        P_MSTART = make_parameter_vector();
    }
    void TearDown() override {
        set_evaluation_seam(nullptr);
        OF_NUM = 0;
        P_NUM = 0;
    }

    void setup(const char* method, int N, float lower, float upper, float start, int K, int M) {
        OPTMETHOD = method;
        P_NUM = N;
        for (int i = 1; i <= N; ++i) {
            P_LCSTR(i) = lower;
            P_UCSTR(i) = upper;
            P_VAL(i) = start;
            P_OPT(i) = start;
            P_MSTART(i) = start;
        }
        OF_NUM = K;
        for (int k = 1; k <= K; ++k) {
            OF_ISPEC(k, 1) = 8;  // MSE: transformed value = statistic value
            OF_RSPEC(k, 3) = 1.0f;
        }
        OPT_NPOP = M;
        OPT_SEED = 1976.0f;
    }

    // The initial run's values: OFC_OPT, OF_OPT and OF_TRA as the calibration dialogue leaves them.
    void initial_run(std::vector<float> values) {
        float sum = 0.0f;
        for (int k = 1; k <= OF_NUM; ++k) {
            OF_OPT(k) = values[k - 1];
            OF_TRA(k) = values[k - 1];
            OF_VAL(k) = values[k - 1];
            sum += values[k - 1];
        }
        OFC_OPT = sum;
    }

    ParameterVector P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART;
};

}  // namespace talven::test
