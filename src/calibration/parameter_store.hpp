#pragma once
// One stored copy of the whole optimizable parameter set: STORE_FLAG 1 stores the current model
// parameter arrays, 2 restores them from the copy.
namespace talven {

// Creates the stored copy (called on the first store).
void allocate_parameter_store();
void store_restore_parameters();

}  // namespace talven
