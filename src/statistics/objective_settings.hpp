#pragma once
// Objective settings and the statistic options dialogue.

namespace talven {

void default_objective_settings();
void edit_statistic_settings();

}  // namespace talven
