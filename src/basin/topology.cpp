#include "basin/topology.hpp"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "basin/parameter_scan.hpp"
#include "basin/routing_order.hpp"
#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

constexpr float DIVERSION_OFF = 99998.0f;

// Downstream (or diversion) links of every zone of the basin as (subbasin, zone) pairs.
void link_zones() {
    for (int NZ = 1; NZ <= ZONE_COUNT; ++NZ) {
        const int NB = NB_NZ(NZ);
        const int IZ = IZ_NZ(NZ);
        const int T = TONZ(NZ);
        if (T == 0) {
            TONB_B(NB, IZ) = 0;
            TOIZ_B(NB, IZ) = 0;
            TONB_DIV_B(NB, IZ) = 0;
            TOIZ_DIV_B(NB, IZ) = 0;
            continue;
        }
        TONB_B(NB, IZ) = NB_NZ(T);
        TOIZ_B(NB, IZ) = IZ_NZ(T);
        const int D = TONZ_DIV_B(NZ);
        TONB_DIV_B(NB, IZ) = D == 0 ? 0 : NB_NZ(D);
        TOIZ_DIV_B(NB, IZ) = D == 0 ? 0 : IZ_NZ(D);
    }
}

// Ranks the zones of every subbasin along the given links (downstream or diversion).
void rank_all_subbasins(const Array2<int>& to_nb, const Array2<int>& to_iz, Array2<int>& order_out,
                        Array2<int>& rank_out) {
    rank_out.fill(0);
    std::vector<int> down, order, rank;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        const int n = IZONE_B(NB);
        down.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int IZ = 1; IZ <= n; ++IZ)
            down[static_cast<std::size_t>(IZ)] = to_nb(NB, IZ) == NB ? to_iz(NB, IZ) : 0;
        rank_zones(n, down, order, rank);
        for (int q = 1; q <= n; ++q) order_out(NB, q) = order[static_cast<std::size_t>(q)];
        for (int IZ = 1; IZ <= n; ++IZ) rank_out(NB, IZ) = rank[static_cast<std::size_t>(IZ)];
    }
}

// The subbasins are routed in increasing number, each in one pass of the time step, so the
// outflow of a zone that drains into a lower-numbered subbasin would arrive after that subbasin
// has been routed and never reach the outlet. Such a zone table is refused. Diversions have their
// own check (check_diversions).
void check_subbasin_numbering() {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int tb = TONB_B(NB, IZ);
            if (tb == 0 || tb >= NB) continue;
            const int NZ = NZ_B(NB, IZ);
            std::string zone = "subbasin ";
            fmt::put_i_min(zone, NB);
            zone += ", zone ";
            fmt::put_i_min(zone, IZ);
            zone += " (NZ_ = ";
            fmt::put_i_min(zone, NZ);
            zone += ") drains into zone ";
            fmt::put_i_min(zone, TOIZ_B(NB, IZ));
            zone += " of subbasin ";
            fmt::put_i_min(zone, tb);
            zone += " (TONZ = ";
            fmt::put_i_min(zone, TONZ(NZ));
            zone += ");";
            refuse_parameter_file({parameter_row_text(ParameterScan{}, 0), zone,
                                   "upstream subbasins must carry lower numbers than the subbasins they drain into"});
        }
    }
}

void link_subbasins() {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        const int n = IZONE_B(NB);
        LINK_TO(NB) = n < 1 ? 0 : TONB_B(NB, IZ_Q(NB, n));
    }
}

void accumulate_flow() {
    FACC_T.fill(1);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int q = 1; q <= IZONE_B(NB); ++q) {
            const int iz = IZ_Q(NB, q);
            const int tb = TONB_B(NB, iz);
            if (tb > 0) FACC_T(tb, TOIZ_B(NB, iz)) += FACC_T(NB, iz);
        }
    }
}

// Number of zones on the path from every zone to the basin outlet, both ends included. Each
// zone's distance is one more than that of its downstream zone, so every path is walked once.
void measure_flow_distance() {
    FDIST_T.fill(1);
    std::vector<int> distance(static_cast<std::size_t>(ZONE_COUNT) + 1, 0);
    std::vector<int> path;
    for (int start = 1; start <= ZONE_COUNT; ++start) {
        int z = start;
        path.clear();
        while (z != 0 && distance[static_cast<std::size_t>(z)] == 0) {
            path.push_back(z);
            z = TONZ(z);
        }
        int d = z == 0 ? 0 : distance[static_cast<std::size_t>(z)];
        for (auto it = path.rbegin(); it != path.rend(); ++it) distance[static_cast<std::size_t>(*it)] = ++d;
    }
    for (int NZ = 1; NZ <= ZONE_COUNT; ++NZ) FDIST_T(NB_NZ(NZ), IZ_NZ(NZ)) = distance[static_cast<std::size_t>(NZ)];
}

void write_topology_report() {
    OutputFile out;
    const std::string path = output_path(TOPOLOGY_NAME);
    if (!out.open(path, false, stop_on_write_failure, Placement::Whole)) stop_with_message("ERROR: cannot create \"" + path + "\"" + refusal_reason(errno));
    out.line(" NZ NB IZ IZQ TONB TOIZ FACC FDIST TONB_Div  TIZ_Div IZQ_Div QDiv_LT QDiv_UT DIV_Ratio");
    std::string line;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            line.clear();
            for (const int v : {NZ, NB, IZ, IZQ_B(NB, IZ), TONB_B(NB, IZ), TOIZ_B(NB, IZ), FACC_T(NB, IZ),
                                FDIST_T(NB, IZ), TONB_DIV_B(NB, IZ), TOIZ_DIV_B(NB, IZ), IZQ_B_DIV(NB, IZ)})
                fmt::put_i(line, v, 6);
            for (const float v : {QDIV_LT_B(NZ), QDIV_UT_B(NZ), QDIV_RATIO_B(NZ)}) fmt::put_f(line, v, 10, 3);
            out.line(line);
        }
    }
    out.line("");
    out.line(" NB TONZ NZ TONB");
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (IZONE_B(NB) < 1) continue;
        const int O = IZ_Q(NB, IZONE_B(NB));
        line.clear();
        for (const int v : {NB, TONZ(NZ_B(NB, O)), NZ_B(NB, O), TONB_B(NB, O)}) fmt::put_i(line, v, 6);
        out.line(line);
    }
    out.close();
}

void switch_off_diversion(int NZ) {
    QDIV_LT_B(NZ) = DIVERSION_OFF;
    QDIV_UT_B(NZ) = QDIV_LT_B(NZ);
    QDIV_RATIO_B(NZ) = 0.0f;
}

void check_diversions() {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            if (QDIV_LT_B(NZ) > QDIV_UT_B(NZ)) {
                console_empty_lines(2);
                free_line(" Problem in diversions: Lower threshold larger than");
                free_line(" upper threshold: ");
                free_line(" NB/IZ = ", NB, "/", IZ);
                free_line(" Check values in parameter file ");
                free_line(" Diversions have been deactivated in this NB/IZ");
                switch_off_diversion(NZ);
            }
            if (QDIV_RATIO_B(NZ) > 1.0f) {
                console_empty_lines(2);
                free_line(" Problem in diversions: Diversion ratio");
                free_line(" (Qdiv/Qin) larger than 1: ");
                free_line(" NB / IZ = ", NB, "/", IZ);
                free_line(" Check values in parameter file ");
                free_line(" Diversions have been deactivated in this NB/IZ");
                switch_off_diversion(NZ);
            }
            // The subbasins are routed in increasing number and the zones of a subbasin by rank;
            // diverted water must reach a zone that is routed later in the same step. A diversion
            // just switched off above keeps its link and thresholds of 99998 and is tested too,
            // like one switched off in the parameter file itself.
            const int tb = TONB_DIV_B(NB, IZ);
            if (!(QDIV_LT_B(NZ) + QDIV_UT_B(NZ) > 0.0f) || tb == 0) continue;
            const bool routed_before = tb < NB || (tb == NB && IZQ_B(tb, TOIZ_DIV_B(NB, IZ)) <= IZQ_B(NB, IZ));
            if (routed_before) {
                console_empty_lines(2);
                free_line(" ERROR in Diversions: IZQ_B of topology is");
                free_line(" lower than IZQ_B_Div of diversions. ");
                free_line(" Diversions can not be calculated. ");
                free_line(" NB / IZ = ", NB, "/", IZ);
                free_line(" Programm terminated... ");
                stop_program(1);
            }
        }
    }
}

}  // namespace

void build_zone_index() {
    NB_NZ.fill(0);
    IZ_NZ.fill(-999);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            NB_NZ(NZ) = NB;
            IZ_NZ(NZ) = IZ;
        }
    }
}

void determine_topology() {
    free_line("determine links between zones and subbasins...");
    build_zone_index();
    link_zones();
    check_subbasin_numbering();
    rank_all_subbasins(TONB_B, TOIZ_B, IZ_Q, IZQ_B);
    link_subbasins();
    accumulate_flow();
    measure_flow_distance();
    rank_all_subbasins(TONB_DIV_B, TOIZ_DIV_B, IZ_Q_DIV, IZQ_B_DIV);

    std::error_code ec;
    if (!std::filesystem::is_directory(OUTPUT_FOLDER, ec))
        stop_with_error(ErrorNumber::OutputFolderMissing, {"", free_text("ERROR: output folder does not exist!")});
    write_topology_report();
    check_diversions();
}

}  // namespace talven
