#pragma once
// The simulated discharge of every routed subbasin must stay a finite number. The time loop
// checks it once per subbasin and step, right after the routing of the subbasin. A single run
// stops at the first discharge that is not finite; a calibration run goes on, and its evaluation
// counts as undefined.

namespace talven {

// Called at the start of every model run.
void forget_discharge_failure();
// The discharge QSIM_T(NB, ND) is not a finite number. A single run (run mode 0 or 2) stops with
// exit status 1, naming the subbasin and the date of the step (a run that writes step outputs
// also says that the result files hold only the steps before); a calibration run (run mode 1)
// remembers it and goes on. A run whose states came from the state file says so.
void discharge_not_finite(int NB, int ND);
// False after a calibration run in which a simulated discharge was not finite.
bool discharge_of_last_run_finite();

}  // namespace talven
