#include "basin/soil_room.hpp"

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"

namespace talven {

bool every_soil_has_room() {
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            if (soil_without_room(FK_B(NZ), PWP_B(NZ), WATERBODY_B(NB, IZ))) return false;
        }
    return true;
}

}  // namespace talven
