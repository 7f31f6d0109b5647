/*
 * Writes the seventeen zone-mean tables, one per period 0..16, from sums that
 * form_zone_period_means has already turned into means in place. Each table gets a head line built
 * from the members' quantity numbers, then one row per zone of every simulated subbasin: the
 * global zone number and every member's bounded mean, in member order. The name buffer
 * OUTTABLEFILE(1) and the string line are reused for every table.
 */
#include "results/full/zone_mean_tables.hpp"

#include <cmath>
#include <string>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/own_output_files.hpp"
#include "control/output_file.hpp"
#include "results/full/zone_period_sums.hpp"
#include "results/full/zone_table_layout.hpp"
#include "results/output_arrays.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {

constexpr float LOWER = -9999.0f;
constexpr float UPPER = 99999.0f;

}  // namespace

// The NaN test comes first because a NaN compares false with both bounds and would otherwise pass
// through unchanged; -12000 gives -9999 and 150000 gives 99999.
float bounded_zone_mean(float m) {
    if (std::isnan(m) || m < LOWER) return LOWER;
    if (m > UPPER) return UPPER;
    return m;
}

void write_zone_mean_tables() {
    free_line("create output tables of mean zone variables...");
    const auto& members = zone_period_members();
    int quantities[ZONE_PERIOD_MEMBERS];
    // The head is built from these numbers and the rows from the same members, so columns and
    // values stay in one order; 0 stands for the routed outflow column.
    for (int k = 0; k < ZONE_PERIOD_MEMBERS; ++k) quantities[k] = members[static_cast<std::size_t>(k)].quantity;

    std::string line;
    for (int p = 0; p <= 16; ++p) {
        OUTTABLEFILE(1) = ZONE_MEAN_TABLE_NAMES[p];
        const std::string path = output_path(OUTTABLEFILE(1).str());
        OutputFile file;
        open_result_file(file, path, true);
        put_zone_table_head(line, quantities);
        file.line(line);
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            // Only simulated subbasins get rows, the same ones whose sums form_zone_period_means
            // divided.
            if (BASIN_SIM(NB) != 1) continue;
            for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
                line.assign(" ");
                fmt::put_i(line, NZ_B(NB, IZ), 6);
                for (const ZonePeriodMember& m : members) {
                    line += ", ";
                    // For a period without a counted step the cell holds NaN, which
                    // bounded_zone_mean writes as -9999.
                    fmt::put_f(line, bounded_zone_mean((*m.sum)(p, NB, IZ)), 9, 3);
                }
                file.line(line);
            }
        }
        check_result_file(file, path);
        file.close();
    }
}

}  // namespace talven
