#pragma once
// State file statevar.dmp: zone and snow-class states.

namespace talven {

void save_state_variables();
void load_state_variables();

}  // namespace talven
