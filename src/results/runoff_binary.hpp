#pragma once
// "output/TALVEN.runoffB": observed and simulated discharge (m3/s) of every simulated subbasin at
// every step of a single run, as raw 4-byte records.

namespace talven {

// Writes the whole file after the model run: the number of simulated subbasins, then per step
// five integer date records and per simulated subbasin QOBS_T (negative where missing) and QSIM_T.
void write_runoff_binary();
// Stops the program, in the words of write_runoff_binary, when the file could not be made and put
// in place as things stand: looked at before the run that writes it.
void check_runoff_binary();

}  // namespace talven
