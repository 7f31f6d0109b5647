#pragma once
// The long-term mean files of output level 3, written at the last step of a run from the
// long-term seasonal sums: "output/long-term_seasonal_means.txt" (one row per simulated subbasin
// and season) and "output/long-term_annual_means.txt" (one row per simulated subbasin).

namespace talven {

// Turns slots 1..4 of the long-term sums of every simulated subbasin into seasonal values, in
// place: a mean quantity into its mean over the hours counted, a total quantity and the runoff
// depths into a total over a season of standard length. A season without counted hours (or,
// for the runoff depths, without an observed hour) gets "not a number". Then writes the file.
void write_seasonal_means_file();

// Forms slot 0 of the long-term sums of every simulated subbasin from the four seasonal values
// (hours and totals added, means averaged with weight 0.25 each) and writes the file. Runs after
// write_seasonal_means_file.
void write_annual_means_file();

}  // namespace talven
