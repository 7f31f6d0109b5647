#pragma once
// Calibration dialogue: menus, optimization, result report and the save/print/store/restore/quit
// choices. It never returns; its quit choice ends the program.

namespace talven {

[[noreturn]] void run_optimization_menu();

}  // namespace talven
