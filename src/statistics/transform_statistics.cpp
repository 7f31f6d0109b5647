/*
 * Turns each objective's statistic value OF_VAL(k) into OF_TRA(k), a value to be minimised, by the
 * transformation code of its statistic. For example, a BETA of 1.2 becomes |1.2 - 1| = 0.2, and an
 * NSE of 0.8 becomes -0.8.
 */
#include "control/console.hpp"
#include "control/stop.hpp"
#include "statistics/compute_statistics.hpp"
#include "statistics/statistics_data.hpp"

#include <cmath>

namespace talven {

void transform_statistics() {
    for (int k = 1; k <= OF_NUM; ++k) {
        const int s = OF_ISPEC(k, OF_STATISTIC);
        // A statistic index outside 1..MAXSTAT gives code 0, which ends in the error stop.
        const int code = (s >= 1 && s <= MAXSTAT) ? STAT_OPER(s) : 0;
        const float v = OF_VAL(k);
        switch (static_cast<Transform>(code)) {
            case Transform::Value: OF_TRA(k) = v; break;
            case Transform::Negated: OF_TRA(k) = -v; break;
            case Transform::Absolute: OF_TRA(k) = std::fabs(v); break;
            case Transform::DistanceFromOne: OF_TRA(k) = std::fabs(v - 1.0f); break;
            default:
                wait_for_enter();
                stop_with_message("ERROR: Impossible operator to transform statistic!");
        }
    }
}

}  // namespace talven
