#pragma once
// Per-step result files of output level 3, the complete step output of a single run.
//
// The model run calls write_full_step_output once per step ND = 1..IDAY, in order, after the
// routing of the step. Each call aggregates the zone values of the step to subbasin values (the
// same routines as levels 1 and 2), writes the runoff-depth text file, the subbasin series files,
// the binary runoff-depth file, the meteorological, glacier, monitor and monthly files, keeps the
// long-term seasonal sums and the zone period sums, writes the zone snapshot tables that
// OUTCONTROL asks for and, at the last step, the long-term seasonal and annual mean files and the
// 17 zone-mean tables. Every file is created at step 1 (or within the step that writes it) and
// closed at the last step; every sum is zeroed at step 1, so a later run writes its files afresh.

namespace talven {

void write_full_step_output(int ND);

}  // namespace talven
