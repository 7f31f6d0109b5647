/*
 * Finds and refuses steps whose dated files would share a name. A map from each name to the first
 * step that used it is filled in step order, so the first clash found is the earliest later step,
 * reported together with the step that owns the name.
 */
#include "results/dated_step_files.hpp"

#include <unordered_map>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven {

RepeatedName first_repeated_name(const std::function<bool(int)>& writes, const std::function<std::string(int)>& name) {
    std::unordered_map<std::string, int> first_step;
    for (int ND = 1; ND <= IDAY; ++ND) {
        if (!writes(ND)) continue;
        // emplace keeps the stored step when the name is already present, so at->second is the
        // earlier step; steps 1 and 4 both named 200001010000 give {1, 4}.
        const auto [at, fresh] = first_step.emplace(name(ND), ND);
        if (!fresh) return {at->second, ND};
    }
    return {};
}

void refuse_repeated_names(std::string_view files, std::string_view whose, std::string_view shown,
                           const std::function<bool(int)>& writes, const std::function<std::string(int)>& name) {
    const RepeatedName r = first_repeated_name(writes, name);
    if (r.later == 0) return;
    free_line("ERROR: the ", files, " of ", step_and_date(r.later), " would replace ", whose, " of ",
              step_and_date(r.earlier), ": both ", shown, " ", name(r.later));
    free_line("program terminated");
    write_partial_results_note();
    wait_for_enter();
    stop_program(1);
}

}  // namespace talven
