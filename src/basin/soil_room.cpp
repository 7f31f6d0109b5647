/*
 * Applies soil_without_room to each zone in subbasin, then zone order, stopping at the first hit.
 */
#include "basin/soil_room.hpp"

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"

namespace talven {

bool find_soil_without_room(int& NB, int& IZ) {
    for (NB = 1; NB <= NB_COUNT; ++NB)
        for (IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            if (soil_without_room(FK_B(NZ), PWP_B(NZ), WATERBODY_B(NB, IZ))) return true;
        }
    return false;
}

}  // namespace talven
