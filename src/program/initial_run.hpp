#pragma once
// Steps 7 and 8 of a calibration pass, which call the optimization methods: the driver's part
// between the monitor-file header and the result report.
#include "calibration/calibration_pass.hpp"

namespace talven {

// Start message, initial run (row 0) and the chosen method. False when the initial run cannot be
// improved on (a NaN objective); the monitor file is then closed and the pass starts again.
bool run_initial_and_method(CalibrationPass& pass);

}  // namespace talven
