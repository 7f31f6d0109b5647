#pragma once
// One step of all snow classes of a zone: for each class the empty-class rule, the class melt and
// the settling step, with the class values handed back for the zone sums. The classes are held
// side by side in each class row so that four of them can be stepped per instruction; every class
// gets exactly the operations, in the same order, of class_snow_melt and settle_snow_class.

#include "control/model_data.hpp"
#include "snow/snow_melt.hpp"
#include "snow/snow_settling.hpp"

namespace talven {

// Classes stepped together, and the class slots rounded up to whole groups (the rows of the parts,
// which a group writes whole).
inline constexpr int kSnowClassLanes = 4;
inline constexpr int kSnowClassSlots = (MAXKL + kSnowClassLanes - 1) / kSnowClassLanes * kSnowClassLanes;

// The class rows of a zone, class k at index k - 1 of each row. The five class values are
// replaced by the new ones; nothing beyond the zone's classes is read or written.
struct SnowClassRows {
    float* swe;
    float* depth;
    float* density;
    float* liquid;
    float* frozen;
    const float* new_snow;           // new snow of each class; null when no snow falls in the step
    float new_snow_density_inverse;  // depth of new snow per mm of water equivalent
};

// What each class adds to the zone values (before weighting by its share of the zone), in the
// order in which the zone sums are formed.
enum SnowClassPart { kPartOutflow, kPartSwe, kPartEvap, kPartWhc, kPartLiquid, kPartDepth, kPartDensity, kPartCover,
                     kSnowClassParts };

struct SnowClassParts {
    // Row c: the parts of class c + 1. An empty class has every part 0.
    alignas(16) float part[kSnowClassSlots][kSnowClassParts];
};

// Steps classes 1..n (1 <= n <= MAXKL) of the rows. The new snow of a class is new_snow (0 without
// snowfall), its depth the new snow times new_snow_density_inverse (0 without snowfall). The
// forcing's melt, new_snow and new_depth are not used (they come per class from zm and the rows);
// evap_pot, rain and tair are. Returns the empty classes as bits (bit c for class c + 1): a class
// without snow that gets none; its values become 0 and it adds nothing to the zone sums, while the
// rain on its area reaches the soil.
unsigned step_snow_classes(const SnowClassRows& rows, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                           const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out);

// The same one class after the other; the form used where the processor offers no four-lane
// single-precision instructions.
unsigned step_snow_classes_one_by_one(const SnowClassRows& rows, int n, const ZoneMelt& zm, const SnowClassForcing& in,
                                      const SnowPackParameters& par, const SnowStepFactors& f, SnowClassParts& out);

}  // namespace talven
