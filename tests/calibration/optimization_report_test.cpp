// The result report of a pass: objective, parameter and time blocks, each on the console and then
// in the monitor file, with the weighted group's extra column and the duration across midnight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "calibration/calibration_pass.hpp"
#include "calibration/monitor_file.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

using namespace talven;

namespace {

class OptimizationReport : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = talven::testing::scratch_folder("optimization-report");
        std::filesystem::create_directories(dir_ / "output");
        std::filesystem::current_path(dir_);
        allocate_calibration_data();
        init_statistics_table();
        OF_NUM = 2;
        OF_ISPEC(1, 1) = 1;  // NSE
        OF_ISPEC(2, 1) = 8;  // MSE
        OF_INI(1) = 0.5f;
        OF_INI(2) = 2.0f;
        OF_OPT(1) = 0.8125f;
        OF_OPT(2) = std::numeric_limits<float>::quiet_NaN();
        OFC_INI = 1.5f;
        OFC_OPT = -0.3f;
        P_NUM = 2;
        P_NAME(1) = "FK";
        P_NAME(2) = "TAB3";
        P_INI(1) = 0.25f;
        P_INI(2) = 1000.0f;
        P_OPT(1) = 0.3125f;
        P_OPT(2) = 123456.78f;
        set_times({2026, 1, 31, 60, 23, 59, 58, 500}, {2026, 2, 1, 60, 1, 2, 1, 100});
        OPTFILE = "monitor.txt";
        ASSERT_TRUE(open_monitor_file());
    }
    void TearDown() override {
        close_monitor_file();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
        OF_NUM = 0;
        P_NUM = 0;
    }
    static void set_times(std::initializer_list<int> start, std::initializer_list<int> end) {
        int i = 1;
        for (int v : start) OPT_START_TIME(i++) = v;
        i = 1;
        for (int v : end) OPT_END_TIME(i++) = v;
    }
    // The report of the method on the console; the monitor file holds the same lines.
    std::string report(const char* method) {
        console_capture_begin();
        write_optimization_report(MethodName(method), P_INI, P_OPT);
        const std::string out = console_capture_end();
        close_monitor_file();
        monitor_ = talven::testing::read_file(dir_ / "output" / "monitor.txt");
        return out;
    }
    std::string duration_line(const char* method) {
        const std::string out = report(method);
        const std::size_t p = out.find("   duration: ");
        return out.substr(p, out.find('\n', p) - p);
    }
    ParameterVector P_INI = make_parameter_vector(), P_OPT = make_parameter_vector();
    std::string monitor_;
    std::filesystem::path old_, dir_;
};

}  // namespace

TEST_F(OptimizationReport, BlocksOfAWeightedMethod) {
    const std::string objective =
        "\n\nobjective function:\n"
        " statistic:     OF         NSE        MSE   \n"
        "   initial:     1.5000     0.5000     2.0000\n"
        " optimized:    -0.3000     0.8125        NaN\n";
    // The 12-character names padded with blanks; 123456.78 does not fit F10.4.
    const std::string parameters =
        "\nparameter values:\n"
        " parameter:   FK             TAB3        \n"
        "   initial:     0.2500  1000.0000\n"
        " optimized:     0.3125 **********\n";
    // 23:59:58 on 31 January to 01:02:01 on 1 February: 1 h 2 min 3 s.
    const std::string times =
        "\ntime of optimization:\n"
        " start time: 23:59:58\n"
        "   end time: 01:02:01\n"
        "   duration: 01:02:03\n\n";
    EXPECT_EQ(report("DDS"), objective + parameters + times);
    // The monitor file gets the same blocks after the method's lines.
    EXPECT_EQ(monitor_, objective + parameters + times);
}

TEST_F(OptimizationReport, MultiObjectiveMethodHasNoCombinedColumn) {
    const std::string out = report("moDDS");
    EXPECT_NE(out.find(" statistic:     NSE        MSE   \n"), std::string::npos) << out;
    EXPECT_NE(out.find("   initial:     0.5000     2.0000\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" optimized:     0.8125        NaN\n"), std::string::npos) << out;
}

TEST_F(OptimizationReport, DurationLines) {
    struct Case {
        std::initializer_list<int> start, end;
        const char* expected;
    };
    const Case cases[] = {
        // Same day.
        {{2026, 3, 4, 0, 10, 0, 0, 0}, {2026, 3, 4, 0, 11, 2, 3, 0}, "   duration: 01:02:03"},
        // Across the end of February of a leap year and midnight.
        {{2024, 2, 29, 0, 23, 30, 0, 0}, {2024, 3, 1, 0, 0, 15, 30, 0}, "   duration: 00:45:30"},
        // Across the end of a year.
        {{2025, 12, 31, 0, 22, 0, 0, 0}, {2026, 1, 1, 0, 2, 0, 1, 0}, "   duration: 04:00:01"},
        // 100 hours and more do not fit two characters.
        {{2026, 5, 1, 0, 0, 0, 0, 0}, {2026, 5, 5, 0, 4, 1, 2, 0}, "   duration: **:01:02"},
        // The millisecond and the UTC offset are not used.
        {{2026, 5, 1, 60, 8, 0, 0, 999}, {2026, 5, 1, 120, 8, 0, 1, 0}, "   duration: 00:00:01"},
    };
    for (const Case& c : cases) {
        set_times(c.start, c.end);
        ASSERT_TRUE(open_monitor_file());
        EXPECT_EQ(duration_line("DDS"), c.expected);
    }
}
