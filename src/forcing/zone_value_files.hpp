#pragma once
// Meteorological settings and the zone precipitation, temperature and evapotranspiration files.

namespace talven {

// Reads input/MetDefaults.txt: PRECFILE, TEMPFILE, ETPCONTROL, ETPFILE and the program-wide form
// switch ASCIIorBIN.
void read_met_defaults();
// The same, with the form switch (key "ASCIIorBIN") going to the caller's variable, which keeps
// its value when the key is missing.
void read_met_defaults(int& ascii_or_bin);

// Loads the zone values of step ND (1..IDAY, called in this order once per step of every model
// run) into DATAPZON_B, DATATZON_B and, when ETPCONTROL is 1, DATAEZON_B. Step 1 reads the
// settings, opens the files and finds the record of the start date; step IDAY closes the files.
void read_zone_meteo_step(int ND);

}  // namespace talven
