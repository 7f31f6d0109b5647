#pragma once
// Zone-mean tables of output level 3: the 17 tables "00_avg_Year.txt" to "16_avg_Fall.txt" in
// output/, one per period of the zone period sums, with the global zone number and the 52 period
// means of every zone of every simulated subbasin. A mean without a value (a period without a
// counted step) or below -9999 is written as -9999.000, a mean above 99999 as 99999.000.

namespace talven {

// Writes the console line and the 17 tables from the period means of form_zone_period_means.
void write_zone_mean_tables();

// The value written for a period mean m: m bounded to -9999..99999, -9999 when m is not a number.
float bounded_zone_mean(float m);

}  // namespace talven
