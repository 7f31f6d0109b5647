// A calibration candidate that puts a zone's field capacity below its wilting point leaves the
// zone's soil no room: its run has no value, as a run whose discharge is not a finite number, and
// the search goes on. The fixture basin: FK_ 0.5 and PWP_ 0.2 in every zone, zone (2,1) a water body.
#include <gtest/gtest.h>

#include <cmath>

#include "basin/zone_parameters.hpp"
#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "methods/evaluation_chain.hpp"
#include "model/discharge_check.hpp"
#include "model/run_fixture.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

using namespace talven;
using namespace talven::test;

// The candidate is one value of FK (lumped: the value itself) for one zone. Objective 15, the largest
// error of subbasin 1, is defined in every run with value.
constexpr int LARGEST_ERROR_OF_SUBBASIN_1 = 15;

TEST(SoilRoomCandidate, FieldCapacityBelowTheWiltingPointGivesARunWithoutValue) {
    struct Case {
        const char* name;
        int nb, iz;      // the zone the candidate changes
        float fk;        // its field capacity
        bool has_value;  // the run's objectives are defined
    };
    const Case cases[] = {
        {"below the wilting point", 1, 3, 0.1f, false},
        {"just below it", 1, 2, 0.19999999f, false},
        {"at the wilting point", 1, 3, 0.2f, true},
        {"above it", 1, 1, 0.3f, true},
        {"a water body below it", 2, 1, 0.1f, true},
        {"a land zone of subbasin 2 below it", 2, 2, 0.05f, false},
    };
    ScratchFolder folder("soil-room-candidate");
    set_up_fixture_basin();
    write_fixture_input_files();
    allocate_calibration_data();
    init_statistics_table();
    RUN_MODE = 1;
    default_objective_settings();
    P_MODMETHOD = MOD_LUMPED;
    P_NUM = 1;
    P_NAME(1) = "FK";
    P_DIMS(1) = 2;
    ParameterVector value = make_parameter_vector(), lower = make_parameter_vector(),
                    upper = make_parameter_vector(), start = make_parameter_vector();
    lower(1) = 0.0f;
    upper(1) = 1.0f;
    start(1) = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        allocate_element_tables();
        P_USED(1, c.nb, c.iz, 0) = 1;
        P_START(1, c.nb, c.iz, 0) = 0.5f;
        collect_parameter_elements(1);
        value(1) = c.fk;
        console_capture_begin();
        evaluate_candidate(value, lower, upper, start);
        console_capture_end();
        const int NZ = NZ_B(c.nb, c.iz);
        EXPECT_EQ(FK_B(NZ), c.fk);
        // The discharge stays a number in every case: the soil alone makes the run one without value.
        EXPECT_TRUE(discharge_of_last_run_finite());
        if (c.has_value) {
            EXPECT_TRUE(std::isfinite(OF_VAL(LARGEST_ERROR_OF_SUBBASIN_1)));
        } else {
            for (int k = 1; k <= OF_NUM; ++k) {
                EXPECT_TRUE(std::isnan(OF_VAL(k))) << k;
                EXPECT_TRUE(std::isnan(OF_TRA(k))) << k;
            }
        }
        FK_B(NZ) = 0.5f;
    }
    P_NUM = 0;
    RUN_MODE = 2;
}
