#pragma once
// Zone period sums of output level 3: for every zone of every simulated subbasin, 52 zone values
// (the quantities of the output table and the routed outflow of the zone) summed over the steps
// after the spin-up, per period p: 0 every counted step, 1..12 the calendar months, 13..16 the
// seasons (13 December-February ... 16 September-November). At the last step every sum becomes
// the mean per step of its period. The sums are the output work arrays M...ZON_B, addressed
// (p, NB, IZ) with the zones of a subbasin side by side.
#include <array>

#include "control/indexed_array.hpp"

namespace talven {

inline constexpr int ZONE_PERIOD_MEMBERS = 52;

// One zone period sum: its zone values of the current step (NB, IZ) and its sums (p, NB, IZ).
struct ZonePeriodMember {
    int quantity;  // quantity number of the output table; 0 for the routed zone outflow
    const Array2<float>* zone;
    Array3<float>* sum;
};

// The 52 members in table order: the quantities in their order, with the routed outflow of the
// zone (QAB4ZON_T, m3/s) between QAB3 and QEX2.
const std::array<ZonePeriodMember, ZONE_PERIOD_MEMBERS>& zone_period_members();

// Counted steps of every period p 0..16, shared by all zones; zero when the program starts.
extern Array1<int> PERIOD_COUNT;

// The call with ND = 1 zeroes the counts and every sum; a step ND > SPINUP is then counted and
// added into period 0, its month and its season.
void add_zone_period_sums(int ND);

// Divides every sum of the simulated subbasins by the count of its period. A period without a
// counted step gets "not a number" in every zone.
void form_zone_period_means();

}  // namespace talven
