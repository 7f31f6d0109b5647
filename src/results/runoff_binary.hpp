#pragma once
// "output/TALVEN.runoffB": observed and simulated discharge (m3/s) of every simulated subbasin at
// every step of a single run, as raw 4-byte records.

namespace talven {

// Writes the whole file after the model run: the number of simulated subbasins, then per step
// five integer date records and per simulated subbasin QOBS_T (negative where missing) and QSIM_T.
void write_runoff_binary();

}  // namespace talven
