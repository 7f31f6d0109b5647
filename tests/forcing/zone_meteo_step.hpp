#pragma once
// The zone values of step ND as a model run loads them: the records of the step read, then taken
// by every zone of the flat zone list, as the zone loop of the run hands them to its zones.
#include "control/model_data.hpp"
#include "control/zone_positions.hpp"
#include "forcing/zone_value_files.hpp"

namespace talven::test {

inline void load_zone_meteo_step(int ND) {
    read_zone_meteo_records(ND);
    const ZoneMeteoOfStep meteo = zone_meteo_of_step(ND);
    for (int k = 1; k <= ZONE_COUNT; ++k) {
        const int NB = NB_NZ(k);
        const int IZ = IZ_NZ(k);
        if (NB < 1 || NB > NB_COUNT || IZ < 1 || IZ > IZONE_B(NB)) continue;
        meteo.take(k, ZoneRow(NB, IZ));
    }
}

}  // namespace talven::test
