/*
 * Builds the message that says why the values a calibration candidate has written cannot be run.
 * It asks find_unusable_value about each parameter in turn and words the first element it reports,
 * then asks find_soil_without_room for a zone whose field capacity lies below its wilting point.
 * The first fault found is the one reported, and an empty string means there is none.
 */
#include "calibration/parameter_set_fault.hpp"

#include "basin/soil_room.hpp"
#include "basin/zone_parameters.hpp"
#include "calibration/parameter_transfer.hpp"
#include "control/format.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"

namespace talven {

std::string parameter_set_fault() {
    std::string text;
    for (int I = 1; I <= P_NUM; ++I) {
        UnusableValue found;
        if (!find_unusable_value(I, found)) continue;
        text = "the value ";
        fmt::put_shortest_float(text, found.value);
        text += " of " + std::string(P_NAME(I).trimmed()) + " in subbasin ";
        fmt::put_i_min(text, found.element.NB);
        // A per-subbasin parameter has one value for all zones of a subbasin, so no zone is named.
        if (!found.per_subbasin) {
            text += ", zone ";
            fmt::put_i_min(text, found.element.IZ);
        }
        if (found.element.NM != 0) {
            text += ", month ";
            fmt::put_i_min(text, found.element.NM);
        }
        text += " ";
        // A value that is not a finite 32-bit number gets this fixed wording instead of its
        // column's range.
        text += holds_as_float(found.value) ? value_range_text(found.range) : "is not a finite number";
        return text;
    }
    int NB = 0, IZ = 0;
    if (find_soil_without_room(NB, IZ)) {
        const int NZ = NZ_B(NB, IZ);
        text = "the field capacity FK_ ";
        fmt::put_shortest_float(text, FK_B(NZ));
        text += " of subbasin ";
        fmt::put_i_min(text, NB);
        text += ", zone ";
        fmt::put_i_min(text, IZ);
        text += " lies below its wilting point PWP_ ";
        fmt::put_shortest_float(text, PWP_B(NZ));
    }
    return text;
}

}  // namespace talven
