#pragma once
// Calibration methods driven on an analytic test function through the evaluation seam: one
// objective whose statistic is minimised as it is (a mean squared error), the test function as
// its value, every evaluated vector recorded; and a scratch working folder with an open monitor
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "calibration/calibration_data.hpp"
#include "calibration/monitor_file.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"
#include "methods/evaluation_chain.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven::seam_fixture {

using TestFunction = float (*)(const ParameterVector& P_VAL);

inline TestFunction current_function = nullptr;
inline TestFunction second_function = nullptr;
inline std::vector<std::vector<float>> evaluated;

inline void seam(const ParameterVector& P_VAL) {
    std::vector<float> v;
    for (int i = 1; i <= P_NUM; ++i) v.push_back(P_VAL(i));
    evaluated.push_back(v);
    OF_VAL(1) = current_function(P_VAL);
    if (second_function != nullptr) OF_VAL(2) = second_function(P_VAL);
}

// Fresh calibration data for `method` with n parameters and the function f as the one objective
// (with f2 as a second one); the seam stays installed while the object lives.
class SeamCalibration {
public:
    SeamCalibration(const char* method, int n, TestFunction f, TestFunction f2 = nullptr) {
        allocate_calibration_data();
        init_statistics_table();
        OPTMETHOD = method;
        P_NUM = n;
        OF_NUM = f2 != nullptr ? 2 : 1;
        for (int k = 1; k <= OF_NUM; ++k) {
            OF_ISPEC(k, 1) = 8;  // MSE: minimised as it is
            OF_RSPEC(k, 3) = 1.0f;
        }
        current_function = f;
        second_function = f2;
        evaluated.clear();
        set_evaluation_seam(&seam);
    }
    ~SeamCalibration() {
        set_evaluation_seam(nullptr);
        console_use_standard_input();
    }
    SeamCalibration(const SeamCalibration&) = delete;
    SeamCalibration& operator=(const SeamCalibration&) = delete;
};

// A scratch working folder with output/ and the monitor file "output/monitor.txt" open.
class MonitorFolder {
public:
    explicit MonitorFolder(const std::string& name) : old_(std::filesystem::current_path()) {
        dir_ = talven::testing::unique_folder(std::filesystem::temp_directory_path(), "talven-methods-" + name);
        std::filesystem::create_directories(dir_ / "output");
        std::filesystem::current_path(dir_);
        OPTFILE = "monitor.txt";
        EXPECT_TRUE(open_monitor_file());
    }
    ~MonitorFolder() {
        close_monitor_file();
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    MonitorFolder(const MonitorFolder&) = delete;
    MonitorFolder& operator=(const MonitorFolder&) = delete;
    // Closes the monitor file and returns its text.
    std::string monitor_text() {
        close_monitor_file();
        std::ifstream in(dir_ / "output" / "monitor.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace talven::seam_fixture
