#include "basin/parameter_rows.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "control/model_data.hpp"
#include "control/platform.hpp"
#include "control/team_size.hpp"

namespace talven {

namespace {
// Rows of a file below which one thread stores them: the rows are read one after the other under
// a lock anyway, and for a small basin starting a team costs more than it saves.
constexpr int ROWS_FOR_A_TEAM = 256;
}  // namespace

bool parse_parameter_rows(int nb_column, int iz_column, FreeReader& file, int row_count,
                          const std::array<int, KNOWN_COLUMNS>& column_entry) {
    const auto& table = parameter_column_table();
    std::mutex file_lock;
    std::atomic<bool> failed{false};
    // Every (NB, IZ) may be stored once; a second row with the same pair means the file changed.
    const std::unique_ptr<std::atomic<bool>[]> stored(new std::atomic<bool>[static_cast<std::size_t>(MAXNB) * MAXIZ]());

    // From ROWS_FOR_A_TEAM rows on the team follows the program's team rule, each row the work of
    // at most one thread.
    const int threads = row_count < ROWS_FOR_A_TEAM ? 1 : team_size_for_work(row_count);
    const RuntimeKeepsTeam keep;
#pragma omp parallel num_threads(threads)
    {
        set_fp_mode();
        std::array<double, PARAM_COLUMNS> ALLVARIABLES{};
#pragma omp for schedule(static)
        for (int iteration = 1; iteration <= row_count; ++iteration) {
            bool whole;
            {
                std::lock_guard<std::mutex> hold(file_lock);
                whole = file.read_doubles(ALLVARIABLES.data(), PARAM_COLUMNS) == ReadStatus::Ok &&
                        file.items_read() == PARAM_COLUMNS;
            }
            const double nb = ALLVARIABLES[static_cast<std::size_t>(nb_column - 1)];
            const double iz = ALLVARIABLES[static_cast<std::size_t>(iz_column - 1)];
            if (!whole || !(nb >= 1.0 && nb < MAXNB + 1.0) || !(iz >= 1.0 && iz < MAXIZ + 1.0)) {
                failed = true;
                continue;
            }
            const int NB = static_cast<int>(nb);
            const int IZ = static_cast<int>(iz);
            const int NZ = NZ_B(NB, IZ);
            if (NZ < 1 || NZ >= MAXZONE || stored[static_cast<std::size_t>((NB - 1) * MAXIZ + IZ - 1)].exchange(true)) {
                failed = true;
                continue;
            }
            bool row_ok = true;
            for (int k = 0; k < PARAM_COLUMNS; ++k) {
                const ParameterColumn& c = table[static_cast<std::size_t>(column_entry[static_cast<std::size_t>(k)])];
                const double v = ALLVARIABLES[static_cast<std::size_t>(k)];
                if ((c.rule == ColumnRule::Round || c.rule == ColumnRule::Truncate) && !fits_whole_number(c.rule, v)) {
                    row_ok = false;
                    continue;
                }
                store_parameter_value(c, NB, IZ, NZ, v);
            }
            if (!row_ok) failed = true;
            spread_monthly_parameters(NB, IZ);
        }
    }
    return !failed;
}

}  // namespace talven
