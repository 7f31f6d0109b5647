// The net behind the readers: a simulated discharge that is not a finite number. The value is put
// straight into the additional-inflow table (its reader refuses such values), so the model run,
// its routing and the evaluation meet it as they would meet any other fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "methods/evaluation_chain.hpp"
#include "model/discharge_check.hpp"
#include "model/run_fixture.hpp"
#include "model/run_model.hpp"
#include "model/state_file.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

using namespace talven;
using namespace talven::test;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// The fixture basin with one additional-inflow series into zone 2 of subbasin 1 that holds
// `value` at step 20 (2000-09-30 19:00) and 0 at every other step.
void set_up_with_inflow(float value) {
    set_up_fixture_basin();
    write_fixture_input_files();
    add_fixture_inflow(value);
}

}  // namespace

TEST(DischargeCheck, ASingleRunStopsAtTheStepNamingSubbasinAndDate) {
    const std::string error =
        " ERROR: the simulated discharge of subbasin 1 is not a finite number at step 20 (2000-09-30 19:00)\n";
    struct Case {
        const char* name;
        float value;
        int run_mode;
        const char* note;  // what a single run says of the steps its result files hold
        int output_level;
        bool states_from_file = false;  // the run starts from input/statevar.dmp
    };
    const Case cases[] = {
        // Output level 0 writes no file step by step: output/ holds no step of the run.
        {"infinity-run-mode-0", INF, 0, " NOTE: the result files in output/ hold no time step of this run.\n", 0},
        // Level 1 has written the steps up to 19, an hour before the step of the error.
        {"nan-run-mode-0-level-1", NaN, 0,
         " NOTE: the result files in output/ hold only the time steps before this error, up to step 19 (2000-09-30 "
         "18:00).\n",
         1},
        {"nan-run-mode-2", NaN, 2, "", 0},
        // A run that starts from the states of the state file says so.
        {"infinity-states-from-the-file", INF, 0, " NOTE: the result files in output/ hold no time step of this run.\n",
         0, true},
    };
    ScratchFolder folder("discharge-single-run");
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("console.txt");
        std::filesystem::remove("output/TALVEN.prec");
        set_up_with_inflow(c.value);
        RUN_MODE = c.run_mode;
        OUTPUTTYPE = c.output_level;
        // The states of the parameters, written to the state file by a run before this one.
        STATE_SOURCE = 0;
        if (c.states_from_file) {
            console_capture_begin();
            initialize_run_states();
            save_state_variables();
            place_state_file();
            console_capture_end();
            std::filesystem::rename("output/statevar.dmp", "input/statevar.dmp");
            STATE_SOURCE = 1;
        }
        EXPECT_EXIT(
            {
                std::freopen("console.txt", "w", stdout);
                console_use_input_text("\n");
                run_model();
            },
            ::testing::ExitedWithCode(1), "");
        const std::string out = read_text("console.txt");
        const std::string states =
            c.states_from_file ? " The states at the start of this run were read from \"input/statevar.dmp\".\n" : "";
        const std::string end = error + states + " The program is terminated.\n" + c.note;
        // No fatal check here: the child of a later case runs this loop again up to its own case.
        EXPECT_TRUE(out.size() >= end.size() && out.compare(out.size() - end.size(), end.size(), end) == 0) << out;
        // Stopped at step 20 of 48: the progress of a single run got to 40 percent.
        if (c.run_mode == 0) {
            EXPECT_NE(out.find("  30  40\n ERROR"), std::string::npos) << out;
        }
        EXPECT_FALSE(std::filesystem::exists("output/statevar.dmp"));
        // The step outputs end with step 19, the last step whose discharge was a number.
        if (c.output_level == 1) {
            const std::vector<std::string> rows = split_lines(read_text("output/TALVEN.prec"));
            EXPECT_TRUE(!rows.empty() && rows.back().rfind(" 2000    9   30   18    0", 0) == 0)
                << (rows.empty() ? std::string("no rows") : rows.back());
        }
    }
    GTEST_FLAG_SET(death_test_style, style);
    RUN_MODE = 2;
    OUTPUTTYPE = 0;
    STATE_SOURCE = 0;
}

// A calibration run goes on to its end; its evaluation is undefined in every objective, also in
// those that a discharge gone to NaN would leave finite (the largest error skips NaN steps), so
// no method can take it for an improvement. The next run starts clean.
TEST(DischargeCheck, ACalibrationRunGoesOnAndItsEvaluationIsUndefined) {
    ScratchFolder folder("discharge-calibration");
    init_statistics_table();
    const ParameterVector none = make_parameter_vector();
    P_NUM = 0;
    constexpr int LARGEST_ERROR_OF_SUBBASIN_1 = 15;

    set_up_with_inflow(NaN);
    RUN_MODE = 1;
    default_objective_settings();
    console_capture_begin();
    evaluate_candidate(none, none, none, none);
    console_capture_end();
    EXPECT_FALSE(discharge_of_last_run_finite());
    EXPECT_TRUE(std::isnan(QSIM_T(1, 20)));
    EXPECT_TRUE(std::isfinite(QSIM_T(1, 19)));
    for (int k = 1; k <= OF_NUM; ++k) {
        EXPECT_TRUE(std::isnan(OF_VAL(k))) << k;
        EXPECT_TRUE(std::isnan(OF_TRA(k))) << k;
    }

    QADDINFLOW(1, 20) = 0.0f;
    console_capture_begin();
    evaluate_candidate(none, none, none, none);
    console_capture_end();
    EXPECT_TRUE(discharge_of_last_run_finite());
    EXPECT_TRUE(std::isfinite(OF_VAL(LARGEST_ERROR_OF_SUBBASIN_1)));
    for (int nd = 1; nd <= IDAY; ++nd) EXPECT_TRUE(std::isfinite(QSIM_T(2, nd))) << nd;
    RUN_MODE = 2;
}
