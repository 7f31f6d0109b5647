#pragma once
// The inputs that this program start will read more than once, checked before the first of
// those reads: a calibration reads "MetDefaults.txt", the zone-value files in use, "radmat.par"
// and, when the states come from it, "statevar.dmp" again for every model run; the computation
// of the monthly temperatures reads "MetDefaults.txt" and the temperature file before the model
// run reads them again. Such an input must be a regular file (see control/read_again.hpp): any
// other is refused with the error number of its file, naming it and saying why, before the
// calibration's first run (or before the monthly temperatures).

namespace talven {

void check_inputs_read_again();

}  // namespace talven
