#include "methods/pareto_archive.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/console.hpp"
#include "control/stop.hpp"
#include "methods/evaluation_chain.hpp"
#include "methods/pareto_front_listing.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

// a no worse than b in one objective: a NaN is worse than any number and equal to another NaN.
inline bool no_worse(float a, float b) { return std::isnan(b) || a <= b; }

int take_free_slot(ParetoArchive& archive) {
    const int s = archive.free_slots.back();
    archive.free_slots.pop_back();
    return s;
}

void store_row(ParetoArchive& archive, int slot, const ParameterVector& P_VAL, const Array1<float>& of_val,
               const Array1<float>& of_tra) {
    for (int i = 1; i <= archive.n_parameters; ++i) archive.X(slot, i) = P_VAL(i);
    for (int k = 1; k <= archive.n_objectives; ++k) {
        archive.OF_OPT_M(slot, k) = of_val(k);
        archive.OF_TRA_M(slot, k) = of_tra(k);
    }
}

}  // namespace

bool objectives_cover(const float* a, const float* b, int n) {
    for (int k = 0; k < n; ++k)
        if (!no_worse(a[k], b[k])) return false;
    return true;
}

void pareto_start(ParetoArchive& archive, const ParameterVector& P_VAL, const Array1<float>& OF_OPT_START,
                  const Array1<float>& OF_TRA_START) {
    archive.n_parameters = P_NUM;
    archive.n_objectives = OF_NUM;
    // One slot more than members: the candidate waits in a slot of its own while it is judged.
    const int slots = MAXSETS + 1;
    archive.X.allocate(Bounds{1, slots}, Bounds{1, std::max(P_NUM, 1)});
    archive.OF_OPT_M.allocate(Bounds{1, slots}, Bounds{1, std::max(OF_NUM, 1)});
    archive.OF_TRA_M.allocate(Bounds{1, slots}, Bounds{1, std::max(OF_NUM, 1)});
    archive.PARETO.allocate(Bounds{1, MAXSETS});
    archive.MEMBER_SLOT.allocate(Bounds{1, MAXSETS});
    // Slots are handed out lowest first.
    archive.free_slots.clear();
    archive.free_slots.reserve(slots);
    for (int s = slots; s >= 1; --s) archive.free_slots.push_back(s);

    const int s = take_free_slot(archive);
    store_row(archive, s, P_VAL, OF_OPT_START, OF_TRA_START);
    archive.MEMBER_SLOT(1) = s;
    archive.NSETS = 1;
}

void pareto_insert(ParetoArchive& archive, const ParameterVector& P_VAL, const Array1<float>& OF_VAL,
                   const Array1<float>& OF_TRA) {
    const int n = archive.NSETS;
    if (n >= MAXSETS) stop_with_message("ERROR: the Pareto archive is full (internal error)");
    const int K = archive.n_objectives;

    const int c = take_free_slot(archive);
    store_row(archive, c, P_VAL, OF_VAL, OF_TRA);
    const float* candidate = &archive.OF_TRA_M(c, 1);

    // One pass over the members in order: a member the candidate covers leaves; a member that
    // stays and covers the candidate refuses it. (Whether a member refuses the candidate depends
    // only on its own flag, so both tests can share the pass.)
    bool candidate_stays = true;
    for (int j = 1; j <= n; ++j) {
        const float* member = &archive.OF_TRA_M(archive.MEMBER_SLOT(j), 1);
        if (objectives_cover(candidate, member, K)) {
            archive.PARETO(j) = 0;
        } else {
            archive.PARETO(j) = 1;
            if (candidate_stays && objectives_cover(member, candidate, K)) candidate_stays = false;
        }
    }

    // The member list closes up over the members that left; their slots become free. The rows of
    // the members that stay are not moved.
    int u = 0;
    for (int j = 1; j <= n; ++j) {
        if (archive.PARETO(j) == 1) {
            ++u;
            archive.MEMBER_SLOT(u) = archive.MEMBER_SLOT(j);
        } else {
            archive.free_slots.push_back(archive.MEMBER_SLOT(j));
        }
    }
    if (candidate_stays) {
        ++u;
        archive.MEMBER_SLOT(u) = c;
    } else {
        archive.free_slots.push_back(c);
    }
    archive.NSETS = u;
}

void evaluate_into_archive(ParetoArchive& archive, const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                           const ParameterVector& P_UCSTR, const ParameterVector& P_MSTART,
                           void (*after_model_run)(bool run_made)) {
    if (evaluate_candidate(P_VAL, P_LCSTR, P_UCSTR, P_MSTART, after_model_run)) pareto_insert(archive, P_VAL, OF_VAL, OF_TRA);
}

int pareto_choose(const ParetoArchive& archive, ParameterVector& P_OPT) {
    std::vector<FrontRow> rows;
    rows.reserve(static_cast<std::size_t>(archive.NSETS));
    for (int j = 1; j <= archive.NSETS; ++j) rows.push_back({j, archive.statistics(j), archive.parameters(j)});
    list_pareto_front(rows);

    const int ISET = ask_front_choice("ISET", archive.NSETS);
    for (int k = 1; k <= archive.n_objectives; ++k) OF_OPT(k) = archive.of_opt(ISET, k);
    for (int i = 1; i <= archive.n_parameters; ++i) P_OPT(i) = archive.x(ISET, i);
    console_line("");
    return ISET;
}

}  // namespace talven
