#pragma once
// The Pareto archive of the multi-objective methods (Monte Carlo and moMC, moDDS, moDStep): the
// evaluated parameter sets that no other evaluated set covers, with their statistic values and
// their transformed values (the values compared, each to be minimised). It is working storage of
// one method call: started from the start set, changed by every evaluation, discarded at the end.
//
// Set a covers set b when a is no worse than b in every objective. In the archive a NaN objective
// value counts as worse than any number and as equal to another NaN, so failed runs are covered
// by every set with a number there and do not fill the front.
//
// Member j (1..NSETS) is the j-th oldest set of the archive. The rows of a member stay in their
// storage slot for as long as the member stays; when members leave, only the member list closes
// up, so an insertion never copies the rows of the members that stay.
#include <span>
#include <vector>

#include "calibration/calibration_data.hpp"

namespace talven {

inline constexpr int MAXSETS = 10000;  // most members of an archive

struct ParetoArchive {
    int NSETS = 0;            // members 1..NSETS
    int n_parameters = 0;     // P_NUM when the archive was started
    int n_objectives = 0;     // OF_NUM when the archive was started
    Array2<float> X;          // (slot 1:MAXSETS+1, i): parameter values of the set in a slot
    Array2<float> OF_OPT_M;   // (slot, k): statistic values (listed and returned, never compared)
    Array2<float> OF_TRA_M;   // (slot, k): transformed values (the only values compared)
    Array1<int> PARETO;       // (j 1:MAXSETS): 1 stays, 0 leaves, during one insertion
    Array1<int> MEMBER_SLOT;  // (j 1:MAXSETS): storage slot of member j
    std::vector<int> free_slots;

    int slot(int j) const { return MEMBER_SLOT(j); }
    float x(int j, int i) const { return X(MEMBER_SLOT(j), i); }
    float of_opt(int j, int k) const { return OF_OPT_M(MEMBER_SLOT(j), k); }
    float of_tra(int j, int k) const { return OF_TRA_M(MEMBER_SLOT(j), k); }
    // The statistic values (k = 1..n_objectives) and the parameter values (i = 1..n_parameters)
    // of member j, side by side in memory.
    std::span<const float> statistics(int j) const {
        return {&OF_OPT_M(MEMBER_SLOT(j), 1), static_cast<std::size_t>(n_objectives)};
    }
    std::span<const float> parameters(int j) const {
        return {&X(MEMBER_SLOT(j), 1), static_cast<std::size_t>(n_parameters)};
    }
};

// Start state: sized for P_NUM parameters and OF_NUM objectives; member 1 is the start set
// P_VAL with its statistic values OF_OPT and its transformed values OF_TRA; NSETS = 1.
void pareto_start(ParetoArchive& archive, const ParameterVector& P_VAL, const Array1<float>& OF_OPT,
                  const Array1<float>& OF_TRA);

// Takes in one evaluated candidate (its P_VAL, OF_VAL and OF_TRA): every member the candidate
// covers leaves; the candidate is appended as the newest member unless a member that stays
// covers it. A candidate equal to a member in every objective therefore replaces that member.
// The new NSETS is the "#sets" column of the method's monitor row. The archive must hold fewer
// than MAXSETS members (the methods stop searching when it is full).
void pareto_insert(ParetoArchive& archive, const ParameterVector& P_VAL, const Array1<float>& OF_VAL,
                   const Array1<float>& OF_TRA);

// One candidate of a method with an archive: evaluate_candidate (with `after_model_run`), then
// pareto_insert when the model was run. A candidate the model was not run with never enters the
// archive, so it is never handed back; its row shows the archive as it stands.
void evaluate_into_archive(ParetoArchive& archive, const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                           const ParameterVector& P_UCSTR, const ParameterVector& P_MSTART,
                           void (*after_model_run)(bool run_made) = nullptr);

// True when a covers b over n objective values under the archive's comparison (NaN worst).
bool objectives_cover(const float* a, const float* b, int n);

// The end of a multi-objective method: the front listed on the console and in
// "output/Pareto.txt", the user's choice ISET (1..NSETS), then OF_OPT(k) and P_OPT(i) from member
// ISET and an empty line on the console. Returns ISET.
int pareto_choose(const ParetoArchive& archive, ParameterVector& P_OPT);

}  // namespace talven
