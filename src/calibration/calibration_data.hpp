#pragma once
// Program-wide data of the calibration: the method and parameter selection of the current pass,
// the best and initial objective values, the method settings read by the methods, the times of
// the optimization and the compact lists of the model elements each optimized parameter drives.
// The selection arrays P_USED and P_START live in the model data store.
#include <array>
#include <cstdint>
#include <vector>

#include "control/defaults_file.hpp"
#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"
#include "control/model_data.hpp"

namespace talven {

using MethodName = FixedText<11>;
using ParameterName = FixedText<12>;
// A calibration vector of 58 32-bit reals, used at 1..P_NUM (P_VAL, P_LCSTR, P_UCSTR, P_STEP,
// P_MSTART, P_OPT, P_INI).
using ParameterVector = Array1<float>;
// A vector allocated 1:58, every entry zero.
ParameterVector make_parameter_vector();

// The parameter-modification methods by their numbers in the menu: how a new value of an optimized
// parameter is carried to its elements from their start values.
inline constexpr int MOD_ABSOLUTE = 1;  // the start value shifted by the change of the mean
inline constexpr int MOD_RELATIVE = 2;  // the start value scaled by the ratio to the mean
inline constexpr int MOD_MIXED = 3;     // the mean of the absolute and the relative value
inline constexpr int MOD_LUMPED = 4;    // one common value

// ---- Method and parameter selection of the pass --------------------------------------------------
extern MethodName OPTMETHOD;           // chosen method; "none" until the method menu has answered
extern int P_MAXNUM;                   // most parameters the chosen method accepts
extern int P_MODMETHOD;                // modification method, one of MOD_ABSOLUTE..MOD_LUMPED
extern int P_NUM;                      // parameters optimized in this pass
extern Array1<int> P_ID;               // (1:58) catalogue ID of optimized parameter I
extern Array1<ParameterName> P_NAME;   // (1:58) catalogue name (without _B/_C)
extern Array1<int> P_DIMS;             // (1:58) 2 per zone, 3 per zone and month
extern Array1<int> N_PARAMETERS;       // (1:58) model elements parameter I drives
extern int STORE_FLAG;                 // 1 store, 2 restore

// One model element driven by an optimized parameter: subbasin, zone and month (0 for a per-zone
// parameter). The lists hold the elements with P_USED = 1 in the order NB, IZ, NM ascending, built
// once when the elements are selected, so a candidate touches only its own elements.
struct SelectedElement {
    int NB;
    int IZ;
    int NM;
};
extern std::array<std::vector<SelectedElement>, MAXPARAM + 1> P_ELEMENTS;
// Builds P_ELEMENTS(I) from P_USED(I, ...) over NB 1..NB_COUNT, IZ 1..IZONE_B(NB) and NM 0 (kind 2)
// or 1..12 (kind 3, P_DIMS(I)), in that order; called once the elements of I are selected.
void collect_parameter_elements(int I);

// ---- Objective values of the optimization (k 1:352) ---------------------------------------------
extern Array1<float> OF_OPT;  // statistic values of the best run so far
extern Array1<float> OF_INI;  // statistic values of the initial run
extern float OFC_OPT;         // best combined value so far
extern float OFC_INI;         // combined value of the initial run

// ---- Method settings read by the methods ---------------------------------------------------------
// The seed setting of the random numbers that every method starts from unless another is typed.
inline constexpr float DEFAULT_SEED = 1976.0f;
extern int OPT_ITER;     // number of the evaluation in the first column of a monitor row
extern float OPT_SEED;   // seed setting of the random numbers (DEFAULT_SEED by default)
extern int OPT_NPOP;     // number of complexes (SCE) or particles (PSO, moPSO)

// ---- Times and names -----------------------------------------------------------------------------
extern Array1<std::int32_t> OPT_START_TIME;  // (1:8) before the initial run
extern Array1<std::int32_t> OPT_END_TIME;    // (1:8) after the method
extern NameAsWritten OPTFILE_DEFAULT;        // monitor-file name of the defaults file, as written there

// Sets every array above to its extent and start value (called once when the calibration starts;
// tests call it to start from a clean state).
void allocate_calibration_data();

}  // namespace talven
