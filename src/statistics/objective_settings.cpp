#include "statistics/objective_settings.hpp"

#include <cstdint>
#include <limits>

#include "control/model_data.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

void default_objective_settings() {
    OF_NUM = STAT_NUM * NB_COUNT;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int i = 1; i <= STAT_NUM; ++i) {
            const int k = objective_of(NB, i);
            OF_ISPEC(k, OF_STATISTIC) = i;
            OF_ISPEC(k, OF_SUBBASIN) = NB;
            default_evaluation_settings(k);
        }
    }
}

void default_evaluation_settings(int k) {
    // The first step after the spin-up: a SPINUP of 0 or less leaves no step out, and one at the
    // largest whole number, whose step after cannot be held, leaves the window beyond the period
    // as every SPINUP at or beyond it does.
    constexpr std::int32_t LARGEST = std::numeric_limits<std::int32_t>::max();
    OF_ISPEC(k, OF_FIRST_STEP) = SPINUP <= 0 ? 1 : SPINUP < LARGEST ? SPINUP + 1 : LARGEST;
    OF_ISPEC(k, OF_LAST_STEP) = IDAY;
    OF_ISPEC(k, OF_LOG) = 0;
    OF_ISPEC(k, OF_LAG) = 1;
    OF_RSPEC(k, OF_LOWER) = 0.0f;
    OF_RSPEC(k, OF_UPPER) = 99999.0f;
    OF_RSPEC(k, OF_WEIGHT) = 1.0f;
    for (int m = 1; m <= 12; ++m) OF_MON(k, m) = 1;
}

void edit_statistic_settings() {
    statistic_options_menu(1);
    for (int k = 2; k <= OF_NUM; ++k) {
        for (int c = OF_FIRST_STEP; c <= OF_LAG; ++c) OF_ISPEC(k, c) = OF_ISPEC(1, c);
        for (int c = OF_LOWER; c <= OF_WEIGHT; ++c) OF_RSPEC(k, c) = OF_RSPEC(1, c);
        for (int m = 1; m <= 12; ++m) OF_MON(k, m) = OF_MON(1, m);
    }
}

}  // namespace talven
