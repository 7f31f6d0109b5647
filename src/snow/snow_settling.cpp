#include "snow/snow_settling.hpp"

#include <algorithm>

#include "control/time_units.hpp"

namespace talven {

namespace {

constexpr float kPerHalfHour = 0.020833334f;  // 1/48

}  // namespace

SnowStepFactors snow_step_factors(const SnowClassForcing& in, const SnowPackParameters& par) {
    const float dt = in.rdt;
    const float tneg = std::min(in.tair, 0.0f);
    SnowStepFactors f;
    f.settling_rate = (par.setcon * DAYS_PER_HOUR) * dt;
    f.settling_divisor = par.setcon * kPerHalfHour * dt + 1.0f;
    f.refreeze = tneg * (-DAYS_PER_HOUR) * par.ctneg * dt;
    f.cold_reach = dt * 0.0006728972f;
    return f;
}


}  // namespace talven
