#include "snow/snow_settling.hpp"

#include <algorithm>

#include "control/time_units.hpp"

namespace talven {

namespace {

// Heat diffusing into the pack: in a step of dt hours the cold reaches the depth (m)
// sqrt(dt x kColdPenetration / density), the square root of the time over the density of the pack
// (water = 1); kColdPenetration is a diffusivity of 1.869e-7 m2/s at the density of water, times
// 3600 s per hour.
constexpr float kColdPenetration = 0.0006728972f;

}  // namespace

SnowStepFactors snow_step_factors(const SnowClassForcing& in, const SnowPackParameters& par) {
    const float dt = in.rdt;
    const float tneg = std::min(in.tair, 0.0f);
    SnowStepFactors f;
    f.settling_rate = (par.setcon * DAYS_PER_HOUR) * dt;
    f.settling_divisor = par.setcon * HALF_DAYS_PER_HOUR * dt + 1.0f;
    f.refreeze = tneg * (-DAYS_PER_HOUR) * par.ctneg * dt;
    f.cold_reach = dt * kColdPenetration;
    return f;
}


}  // namespace talven
