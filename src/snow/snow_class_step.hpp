#pragma once
// One step of all snow classes of a zone: for each class the empty-class rule, the class melt and
// the settling step, with the class values handed back for the zone sums. The classes are held
// side by side in a padded block so that four of them can be stepped per instruction; every class
// gets exactly the operations, in the same order, of class_snow_melt and settle_snow_class.

#include "control/model_data.hpp"
#include "snow/snow_melt.hpp"
#include "snow/snow_settling.hpp"

namespace talven {

// Classes stepped together, and the class slots of a block: the class slots of the model rounded
// up to whole groups.
inline constexpr int kSnowClassLanes = 4;
inline constexpr int kSnowClassSlots = (MAXKL + kSnowClassLanes - 1) / kSnowClassLanes * kSnowClassLanes;

// The classes of a zone, class k in slot k - 1. The five class values are replaced by the new
// ones; new snow and its depth are the inputs of the step. Slots beyond the zone's classes are
// stepped along when they share a group with a class and their results are of no use; they must
// hold numbers the step may compute with (zeros do).
struct SnowClassBlock {
    alignas(16) float swe[kSnowClassSlots];
    alignas(16) float depth[kSnowClassSlots];
    alignas(16) float density[kSnowClassSlots];
    alignas(16) float liquid[kSnowClassSlots];
    alignas(16) float frozen[kSnowClassSlots];
    alignas(16) float new_snow[kSnowClassSlots];
    alignas(16) float new_depth[kSnowClassSlots];
};

// What each class adds to the zone values (before weighting by its share of the zone), in the
// order in which the zone sums are formed.
enum SnowClassPart { kPartOutflow, kPartSwe, kPartEvap, kPartWhc, kPartLiquid, kPartDepth, kPartDensity, kPartCover,
                     kSnowClassParts };

struct SnowClassParts {
    // Row c: the parts of class c + 1. An empty class has every part 0.
    alignas(16) float part[kSnowClassSlots][kSnowClassParts];
};

// Steps classes 1..n (1 <= n <= MAXKL) of the block. The forcing's melt, new_snow and new_depth
// are not used (they come per class from zm and the block); evap_pot, rain and tair are. Returns
// the empty classes as bits (bit c for class c + 1): a class without snow that gets none; its
// values become 0 and it adds nothing to the zone sums, while the rain on its area reaches the
// soil.
unsigned step_snow_classes(SnowClassBlock& b, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                           const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out);

// The same one class after the other; the form used where the processor offers no four-lane
// single-precision instructions.
unsigned step_snow_classes_one_by_one(SnowClassBlock& b, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                                      const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out);

}  // namespace talven
