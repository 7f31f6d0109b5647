#pragma once
// The room of a zone's soil between its wilting point and its field capacity. The soil store lies
// between the wilting-point storage PWP_ x M_ and the field-capacity storage FK_ x M_; a field
// capacity below the wilting point leaves no such room: the store would sit above its field
// capacity and drain more than it holds, and the fast-runoff store would go negative. A water body
// has no soil that any routine uses, whatever its FK_ and PWP_.

namespace talven {

// True when a zone of field capacity FK and wilting point PWP (shares of M_, as the model holds
// them) has no room in its soil; never for a water body (WATERBODY_ 1).
inline bool soil_without_room(float FK, float PWP, int WATERBODY) { return WATERBODY != 1 && FK < PWP; }

// The first zone of the basin (in subbasin and zone order) whose soil has no room, with FK_B,
// PWP_B and WATERBODY_B as they stand, a calibration candidate's included: true with its NB and
// IZ, false when every zone has room.
bool find_soil_without_room(int& NB, int& IZ);

}  // namespace talven
