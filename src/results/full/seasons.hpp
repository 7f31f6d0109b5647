#pragma once
// Seasons of the long-term sums and the zone period sums: 1 December-February, 2 March-May,
// 3 June-August, 4 September-November. Every December, January and February of a run belong to
// the same winter; there is no split by calendar or hydrological year.

namespace talven {

// Season 1..4 of a month 1..12; 0 for any other month.
inline int season_of_month(int month) {
    if (month == 12 || month == 1 || month == 2) return 1;
    if (month == 3 || month == 4 || month == 5) return 2;
    if (month == 6 || month == 7 || month == 8) return 3;
    if (month == 9 || month == 10 || month == 11) return 4;
    return 0;
}

}  // namespace talven
