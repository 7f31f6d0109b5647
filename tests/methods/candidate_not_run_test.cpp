// A calibration candidate whose values, once written into the zones, lie where the model's formulas
// are not defined is not run: a value of an optimized parameter outside the valid range of its
// column (there where the model reads that column), or a land zone's field capacity below its
// wilting point. Its run has no value (every objective NaN), the console says why in place of the
// lines of a model run, and the search goes on. The bounds do not decide it: the modification
// methods move every element from its own start value.
//
// The fixture basin: subbasin 1 with zones 1 (a glacier, NC_ 8) to 3, subbasin 2 with zones 1 (a
// water body) and 2; FK_ 0.5 and PWP_ 0.2, TAB1_ 10, GLAC_TAB 24, NSRHOMAX_ 0.1 everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basin/zone_parameters.hpp"
#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "methods/evaluation_chain.hpp"
#include "model/run_fixture.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

using namespace talven;
using namespace talven::test;

namespace {

// Objective 15, the largest error of subbasin 1, is defined in every run that is made.
constexpr int LARGEST_ERROR_OF_SUBBASIN_1 = 15;

// What the run-file writer of Monte Carlo is told, in place of the model run.
int after_run_calls = 0;
bool after_run_made = false;
void after_run(bool run_made) {
    ++after_run_calls;
    after_run_made = run_made;
}

struct Element {
    int nb, iz, nm;
    float start;  // its own start value
};

}  // namespace

TEST(CandidateNotRun, ValuesOutsideTheirRangeOrASoilWithoutRoomAreNotRun) {
    struct Case {
        const char* name;
        const char* parameter;
        int dims;
        int method;
        std::vector<Element> elements;
        float mean, value;  // P_MSTART and the candidate P_VAL
        const char* fault;  // the reason on the console; empty for a run that is made
    };
    const Case cases[] = {
        {"interception storage lumped at -1", "INTMAX", 3, MOD_LUMPED, {{1, 2, 1, 1.0f}, {1, 2, 2, 1.0f}}, 1.0f, -1.0f,
         "the value -1 of INTMAX in subbasin 1, zone 2, month 1 must not be negative"},
        {"interception storage lumped at 0", "INTMAX", 3, MOD_LUMPED, {{1, 2, 1, 1.0f}}, 1.0f, 0.0f, ""},
        // A candidate of 5 lies within the range, but the absolute method moves the zone that
        // starts at 2 to 5 + 2 - 10 = -3.
        {"time constant moved below 0 by the absolute method", "TAB1", 2, MOD_ABSOLUTE,
         {{1, 2, 0, 18.0f}, {1, 3, 0, 2.0f}}, 10.0f, 5.0f, "the value -3 of TAB1 in subbasin 1, zone 3 must be above 0"},
        {"time constant scaled below 0 by the relative method", "TAB1", 2, MOD_RELATIVE, {{2, 2, 0, 10.0f}}, 10.0f,
         -5.0f, "the value -5 of TAB1 in subbasin 2, zone 2 must be above 0"},
        {"time constant at 0", "TAB1", 2, MOD_LUMPED, {{1, 1, 0, 10.0f}}, 10.0f, 0.0f,
         "the value 0 of TAB1 in subbasin 1, zone 1 must be above 0"},
        {"glacier time constant below 0 in a zone that is no glacier", "GLAC_TAB", 2, MOD_LUMPED, {{1, 2, 0, 24.0f}},
         24.0f, -1.0f, ""},
        {"glacier time constant below 0 in the glacier zone", "GLAC_TAB", 2, MOD_LUMPED, {{1, 1, 0, 24.0f}}, 24.0f,
         -1.0f, "the value -1 of GLAC_TAB in subbasin 1, zone 1 must not be negative"},
        {"new-snow density of a subbasin below 0", "NSRHOMAX", 2, MOD_LUMPED, {{2, 1, 0, 0.1f}}, 0.1f, -0.1f,
         "the value -0.1 of NSRHOMAX in subbasin 2 must be above 0"},
        {"field capacity above 1", "FK", 2, MOD_LUMPED, {{1, 1, 0, 0.5f}}, 0.5f, 1.5f,
         "the value 1.5 of FK in subbasin 1, zone 1 must lie between 0 and 1"},
        {"field capacity below the wilting point", "FK", 2, MOD_LUMPED, {{1, 3, 0, 0.5f}}, 0.5f, 0.1f,
         "the field capacity FK_ 0.1 of subbasin 1, zone 3 lies below its wilting point PWP_ 0.2"},
        {"field capacity just below it", "FK", 2, MOD_LUMPED, {{1, 2, 0, 0.5f}}, 0.5f, 0.19999999f,
         "the field capacity FK_ 0.19999999 of subbasin 1, zone 2 lies below its wilting point PWP_ 0.2"},
        {"field capacity at the wilting point", "FK", 2, MOD_LUMPED, {{1, 3, 0, 0.5f}}, 0.5f, 0.2f, ""},
        {"field capacity of a water body below it", "FK", 2, MOD_LUMPED, {{2, 1, 0, 0.5f}}, 0.5f, 0.1f, ""},
        {"field capacity of a land zone of subbasin 2 below it", "FK", 2, MOD_LUMPED, {{2, 2, 0, 0.5f}}, 0.5f, 0.05f,
         "the field capacity FK_ 0.05 of subbasin 2, zone 2 lies below its wilting point PWP_ 0.2"},
        // The mixed method from a start value of 3e38 with the candidate 3e38 about the mean -1, in
        // 32-bit arithmetic: (3e38 + 3e38 + 1) * 0.5 is +infinity, (1.5e38 * 3e38) / -1 is
        // -infinity, and their sum NaN, which the clamp to the bounds (x > U, x < L) lets through
        // (from a start value of 0 the sum is 1.5e38, clamped to 100). The parameter file's reader
        // refuses NaN in every column and every row, so no such element is run, with a range or
        // without one.
        {"NaN in a column without a range", "SNOWTRT", 2, MOD_MIXED, {{1, 1, 0, 3.0e38f}}, -1.0f, 3.0e38f,
         "the value NaN of SNOWTRT in subbasin 1, zone 1 is not a finite number"},
        {"NaN in a column with a range, after an element that can run", "TAB1", 2, MOD_MIXED,
         {{1, 1, 0, 0.0f}, {1, 2, 0, 3.0e38f}}, -1.0f, 3.0e38f,
         "the value NaN of TAB1 in subbasin 1, zone 2 is not a finite number"},
        {"NaN in a glacier column of a zone that is no glacier", "GLAC_TAB", 2, MOD_MIXED, {{1, 2, 0, 3.0e38f}}, -1.0f,
         3.0e38f, "the value NaN of GLAC_TAB in subbasin 1, zone 2 is not a finite number"},
        {"NaN of a subbasin", "NSRHOMAX", 2, MOD_MIXED, {{2, 1, 0, 3.0e38f}}, -1.0f, 3.0e38f,
         "the value NaN of NSRHOMAX in subbasin 2 is not a finite number"},
        {"NaN of a month", "INTMAX", 3, MOD_MIXED, {{1, 2, 1, 3.0e38f}}, -1.0f, 3.0e38f,
         "the value NaN of INTMAX in subbasin 1, zone 2, month 1 is not a finite number"},
        // The relative method from 3e38 with the candidate 3e38: 9e76 is +infinity in 32 bits,
        // divided by the mean 1 or -1. An infinity is clamped to the bound it passes.
        {"+infinity clamped to the upper bound", "SNOWTRT", 2, MOD_RELATIVE, {{1, 1, 0, 3.0e38f}}, 1.0f, 3.0e38f, ""},
        {"-infinity clamped to the lower bound", "SNOWTRT", 2, MOD_RELATIVE, {{1, 1, 0, 3.0e38f}}, -1.0f, 3.0e38f,
         ""},
        {"-infinity clamped to the lower bound of a time constant", "TAB1", 2, MOD_RELATIVE, {{1, 1, 0, 3.0e38f}},
         -1.0f, 3.0e38f, "the value -100 of TAB1 in subbasin 1, zone 1 must be above 0"},
    };
    ScratchFolder folder("candidate-not-run");
    write_fixture_input_files();
    allocate_calibration_data();
    init_statistics_table();
    ParameterVector value = make_parameter_vector(), lower = make_parameter_vector(),
                    upper = make_parameter_vector(), start = make_parameter_vector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up_fixture_basin();
        RUN_MODE = 1;
        default_objective_settings();
        P_MODMETHOD = c.method;
        P_NUM = 1;
        P_NAME(1) = c.parameter;
        P_DIMS(1) = c.dims;
        lower(1) = -100.0f;  // the bounds as typed, wide of every range
        upper(1) = 100.0f;
        start(1) = c.mean;
        value(1) = c.value;
        allocate_element_tables();
        for (const Element& e : c.elements) {
            P_USED(1, e.nb, e.iz, e.nm) = 1;
            P_START(1, e.nb, e.iz, e.nm) = e.start;
        }
        collect_parameter_elements(1);
        after_run_calls = 0;
        console_capture_begin();
        const bool run_made = evaluate_candidate(value, lower, upper, start, after_run);
        const std::string out = console_capture_end();

        const bool expect_run = std::string(c.fault).empty();
        EXPECT_EQ(run_made, expect_run);
        EXPECT_EQ(after_run_calls, 1);
        EXPECT_EQ(after_run_made, expect_run);
        EXPECT_EQ(out.find("Time elapsed") != std::string::npos, expect_run) << out;
        if (expect_run) {
            EXPECT_EQ(out.find("run not made"), std::string::npos) << out;
            EXPECT_TRUE(std::isfinite(OF_VAL(LARGEST_ERROR_OF_SUBBASIN_1)));
        } else {
            EXPECT_EQ(out, " run not made: " + std::string(c.fault) + "\n");
            for (int k = 1; k <= OF_NUM; ++k) {
                EXPECT_TRUE(std::isnan(OF_VAL(k))) << k;
                EXPECT_TRUE(std::isnan(OF_TRA(k))) << k;
            }
        }
    }
    P_NUM = 0;
    RUN_MODE = 2;
}
