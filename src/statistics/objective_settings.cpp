#include "statistics/objective_settings.hpp"

#include "control/model_data.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

void default_objective_settings() {
    OF_NUM = STAT_NUM * NB_COUNT;
    for (int k = 1; k <= OF_NUM; ++k) {
        OF_ISPEC(k, 1) = (k - 1) % STAT_NUM + 1;
        OF_ISPEC(k, 2) = (k - 1) / STAT_NUM + 1;
        default_evaluation_settings(k);
    }
}

void default_evaluation_settings(int k) {
    OF_ISPEC(k, 3) = SPINUP + 1;
    OF_ISPEC(k, 4) = IDAY;
    OF_ISPEC(k, 5) = 0;
    OF_ISPEC(k, 6) = 1;
    OF_RSPEC(k, 1) = 0.0f;
    OF_RSPEC(k, 2) = 99999.0f;
    OF_RSPEC(k, 3) = 1.0f;
    for (int m = 1; m <= 12; ++m) OF_MON(k, m) = 1;
}

void edit_statistic_settings() {
    statistic_options_menu(1);
    for (int k = 2; k <= OF_NUM; ++k) {
        for (int c = 3; c <= 6; ++c) OF_ISPEC(k, c) = OF_ISPEC(1, c);
        for (int c = 1; c <= 3; ++c) OF_RSPEC(k, c) = OF_RSPEC(1, c);
        for (int m = 1; m <= 12; ++m) OF_MON(k, m) = OF_MON(1, m);
    }
}

}  // namespace talven
