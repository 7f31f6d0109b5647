#pragma once
// Basin topology: the flat zone list, the downstream and diversion links of every zone, the
// routing order of the zones of each subbasin, the links between subbasins, flow accumulation
// and distance, the report "output/topology.txt" and the check of the diversion settings.
//
// A subbasin number without zones (IZONE_B 0) is skipped by every walk: its LINK_TO stays 0 and
// it has no line in the report's table of subbasin outlets.
#include "control/model_data.hpp"

namespace talven {

// Fills NB_NZ and IZ_NZ (entries that no zone carries: 0 and -999) from IZONE_B and NZ_B.
void build_zone_index();

// Derives the topology once, after the parameter file has been read, and writes
// "output/topology.txt" (error 88 when the folder output is missing). A zone that drains into a
// lower-numbered subbasin is refused before anything is ranked: the subbasins are routed in
// increasing number, so upstream subbasins must carry lower numbers. Diversions with a lower
// threshold above the upper one, or a ratio above 1, are switched off with a message. A
// diversion into a zone that is routed before the diverting zone in the same step (a zone of a
// lower-numbered subbasin, or of the same subbasin with an earlier or equal rank) would lose its
// water every step: it stops the program, also when it has just been switched off (its
// thresholds of 99998 still add up to more than 0).
void determine_topology();

// Calls visit(j) for every subbasin j that drains directly into subbasin NB (LINK_TO(j) = NB), in
// increasing number. Upstream subbasins carry lower numbers than the subbasins they drain into
// (determine_topology refuses any other basin), so only the subbasins below NB are looked at, and
// subbasins taken in increasing number have every value of their tributaries complete.
template <class Visit>
void for_each_tributary(int NB, Visit visit) {
    for (int j = 1; j < NB; ++j)
        if (LINK_TO(j) == NB) visit(j);
}

}  // namespace talven
