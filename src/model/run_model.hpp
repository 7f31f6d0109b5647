#pragma once
// One model run over the simulation period.

namespace talven {

void run_model();

}  // namespace talven
