#pragma once
// Test bench of the multi-objective methods: the model replaced by an analytic function of the
// candidate (through the evaluation seam), every candidate recorded, two objectives whose
// transformed values equal the function values, a scratch working folder with output/ and
// output/res, and helpers to read the front listed in output/Pareto.txt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/front_reference.hpp"
#include "methods/random_numbers.hpp"
#include "model/run_fixture.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven::test {

// The objective values of a candidate (k = 1..OF_NUM, as a vector from 0).
using ObjectiveFunction = Objectives (*)(const ParameterVector& P_VAL);

struct SeamRecord {
    ObjectiveFunction function = nullptr;
    std::vector<std::vector<float>> candidates;  // P_VAL(1..P_NUM) of every evaluation
};

inline SeamRecord& seam_record() {
    static SeamRecord record;
    return record;
}

inline void recording_seam(const ParameterVector& P_VAL) {
    SeamRecord& r = seam_record();
    std::vector<float> x;
    for (int i = 1; i <= P_NUM; ++i) x.push_back(P_VAL(i));
    r.candidates.push_back(x);
    const Objectives f = r.function(P_VAL);
    for (int k = 1; k <= OF_NUM; ++k) OF_VAL(k) = f[static_cast<std::size_t>(k - 1)];
}

// Schaffer's two-objective problem: f1 = x^2, f2 = (x - 2)^2; its front is x in [0, 2]. The
// variable is taken in steps of 1/4, so that a search of a few hundred candidates meets the ends
// of the front exactly (x = 0 covers every x below it, x = 2 every x above it).
inline float schaffer_x(float p) { return std::round(p * 4.0f) / 4.0f; }
inline Objectives schaffer(const ParameterVector& P_VAL) {
    const float x = schaffer_x(P_VAL(1));
    return {x * x, (x - 2.0f) * (x - 2.0f)};
}

// A fresh working folder with output/ and output/res for the lifetime of the object. Monte Carlo
// writes one file per candidate, so the folder lies in memory where the machine offers it.
class MethodFolder {
public:
    explicit MethodFolder(const std::string& name) : old_(std::filesystem::current_path()) {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        dir_ = talven::testing::unique_folder(base, "talven-methods-" + name);
        std::filesystem::create_directories(dir_ / "input");
        std::filesystem::create_directories(dir_ / "output" / "res");
        std::filesystem::current_path(dir_);
    }
    ~MethodFolder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    MethodFolder(const MethodFolder&) = delete;
    MethodFolder& operator=(const MethodFolder&) = delete;

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

class MultiObjective : public ::testing::Test {
protected:
    void SetUp() override {
        allocate_calibration_data();
        init_statistics_table();
        reset_random_numbers();
        OF_NUM = 2;
        for (int k = 1; k <= 2; ++k) {
            OF_ISPEC(k, 1) = 8;  // MSE: the transformed value is the value itself
            OF_ISPEC(k, 2) = k;
        }
        OF_RSPEC(1, 3) = 0.25f;
        OF_RSPEC(2, 3) = 0.75f;
        P_NUM = 1;
        P_NAME(1) = "FK";
        OPT_SEED = 1976.0f;
        for (ParameterVector* v : {&P_VAL, &P_LCSTR, &P_UCSTR, &P_OPT, &P_MSTART}) *v = make_parameter_vector();
        P_LCSTR(1) = -5.0f;
        P_UCSTR(1) = 5.0f;
        seam_record() = SeamRecord{schaffer, {}};
        set_evaluation_seam(recording_seam);
        start_at({-1.0f});

        // Three steps of stored snow depth in two subbasins.
        if (!SHGEB_STORE.allocated()) SHGEB_STORE.allocate(Bounds{1, MAXNB + 1}, Bounds{1, MAXND});
        NB_COUNT = 2;
        IDAY = 3;
        const float depth[2][3] = {{12.26f, 0.0f, 3.5f}, {100.04f, 7.0f, 1234567.0f}};
        for (int nb = 1; nb <= 2; ++nb)
            for (int nd = 1; nd <= 3; ++nd) SHGEB_STORE(nb, nd) = depth[nb - 1][nd - 1];
    }
    void TearDown() override {
        set_evaluation_seam(nullptr);
        console_use_standard_input();
    }

    // The start set and, as the initial run left them, its statistic and transformed values.
    void start_at(const std::vector<float>& x) {
        for (std::size_t i = 0; i < x.size(); ++i) P_VAL(static_cast<int>(i) + 1) = x[i];
        P_OPT = P_VAL;
        start_objectives = seam_record().function(P_VAL);
        for (int k = 1; k <= OF_NUM; ++k) OF_OPT(k) = OF_TRA(k) = start_objectives[static_cast<std::size_t>(k - 1)];
    }

    // The start set (with the values of its initial run) followed by every evaluated candidate,
    // with their objective values.
    std::vector<Objectives> evaluated_points() const {
        std::vector<Objectives> points{start_objectives};
        ParameterVector p = make_parameter_vector();
        for (const auto& x : seam_record().candidates) {
            for (std::size_t i = 0; i < x.size(); ++i) p(static_cast<int>(i) + 1) = x[i];
            points.push_back(seam_record().function(p));
        }
        return points;
    }

    Objectives start_objectives;
    MethodFolder folder{std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    ParameterVector P_VAL, P_LCSTR, P_UCSTR, P_OPT, P_MSTART;
};

// The rows of output/Pareto.txt (after title and header).
inline std::vector<std::string> pareto_rows() {
    std::vector<std::string> lines = split_lines(read_text("output/Pareto.txt"));
    if (lines.size() < 2) return {};
    return {lines.begin() + 2, lines.end()};
}

// Column c (from 0) of a listed row: the label (c = 0) or a value (1X,F10.4).
inline std::string row_field(const std::string& row, int c) {
    return c == 0 ? row.substr(0, 5) : row.substr(static_cast<std::size_t>(5 + 11 * (c - 1)), 11);
}

// The lines of a console text that are monitor rows of the archive family: I5, 1X, I5, ...
inline std::vector<std::string> archive_rows(const std::string& console, int n_values) {
    std::vector<std::string> rows;
    for (const std::string& line : split_lines(console)) {
        if (line.size() != static_cast<std::size_t>(11 + 11 * n_values)) continue;
        bool integers = line[5] == ' ' && line[4] != ' ' && line[10] != ' ';
        for (int c = 0; c < 11; ++c)
            if (c != 5 && line[c] != ' ' && (line[c] < '0' || line[c] > '9')) integers = false;
        if (integers) rows.push_back(line);
    }
    return rows;
}

}  // namespace talven::test
