#pragma once
// Working folders of the model-run benchmarks, generated in a scratch folder, and the set-up of a
// run in the benchmark process itself.
//
// The synthetic basin: 16 subbasins of 300 zones each (4800 zones), subbasin NB draining into
// NB + 1; within a subbasin zone IZ drains into zone IZ / 2 (a binary tree with zone 1 at the
// outlet), so the routing order is a real tree walk. Zones climb from 400 m at the outlet of the
// lowest subbasin to about 3600 m at the head of the highest; zones above 3000 m are glacier
// zones (land class 8), every 50th zone is a lake. Ten snow classes. Precipitation falls on two
// days of every five, temperatures follow the season, the time of day and the elevation, so rain,
// snow, melt, glacier melt and dry spells all occur. Forcing as binary or text zone-value files.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The test helpers below name the program and the source folder for the end-to-end tests; the
// benchmarks use neither.
#ifndef TALVEN_BINARY
#define TALVEN_BINARY ""
#endif
#ifndef TALVEN_SOURCE_DIR
#define TALVEN_SOURCE_DIR ""
#endif

#include "basin/fixture_basin.hpp"
#include "basin/parameter_file.hpp"
#include "basin/topology.hpp"
#include "control/console.hpp"
#include "control/defaults_file.hpp"
#include "control/model_data.hpp"
#include "control/platform.hpp"
#include "forcing/forcing_support.hpp"
#include "forcing/observed_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven::bench {

namespace fs = std::filesystem;

inline constexpr int SUBBASINS = 16;
inline constexpr int ZONES_PER_SUBBASIN = 300;
inline constexpr int ZONES = SUBBASINS * ZONES_PER_SUBBASIN;

// The size of a generated basin: the benchmark basin by default; smaller shapes (fewer subbasins
// or zones, same elevation range) for the measurement of the team size.
struct BasinShape {
    int subbasins = SUBBASINS;
    int zones_per_subbasin = ZONES_PER_SUBBASIN;
    int zones() const { return subbasins * zones_per_subbasin; }
};

enum class StepLength { Hourly, Daily };
enum class ForcingForm { Text, Binary };

struct SyntheticPeriod {
    talven::RecordDate first;  // first record of the files (one step before the start)
    talven::RecordDate start, end;
    long minutes;  // step length
    int steps;
};

// One year of hourly steps (2001), or 20 years of daily steps (1981 to 2000).
inline SyntheticPeriod period_of(StepLength length) {
    using talven::test::date_of;
    if (length == StepLength::Hourly)
        return {date_of(2000, 12, 31, 23, 0), date_of(2001, 1, 1, 0, 0), date_of(2001, 12, 31, 23, 0), 60, 8760};
    return {date_of(1980, 12, 31, 0, 0), date_of(1981, 1, 1, 0, 0), date_of(2000, 12, 31, 0, 0), 1440, 7305};
}

inline double zone_elevation(int NB, int IZ, const BasinShape& shape = {}) {
    const int per = shape.zones_per_subbasin;
    return 400.0 + 110.0 * (shape.subbasins - NB) + 1500.0 * (IZ - 1) / (per > 1 ? per - 1 : 1);
}

inline std::vector<talven::testing::FixtureZone> synthetic_zones(const BasinShape& shape = {}) {
    std::vector<talven::testing::FixtureZone> zones;
    const int per = shape.zones_per_subbasin;
    for (int NB = 1; NB <= shape.subbasins; ++NB)
        for (int IZ = 1; IZ <= per; ++IZ) {
            const int NZ = (NB - 1) * per + IZ;
            const int tonz = IZ > 1 ? NZ - IZ + IZ / 2 : (NB < shape.subbasins ? NB * per + 1 : 0);
            const double elev = zone_elevation(NB, IZ, shape);
            talven::testing::FixtureZone z{NB, IZ, NZ, tonz, 1.0 + 0.25 * (IZ % 5), elev, {}};
            z.values["KSWINI_"] = elev > 2000 ? 100 : 0;
            z.values["KSHINI_"] = elev > 2000 ? 300 : 0;
            if (elev > 3000) {
                z.values["NC_"] = 8;
                z.values["GLAC_INI"] = 20000;
                z.values["GLAC_CT"] = 1.5;
                z.values["GLAC_GLFAKT"] = 1.0;
                z.values["GLAC_ICECOV"] = 0.8;
                z.values["GLAC_TAB"] = 24;
            }
            if (IZ % 50 == 25) z.values["WATERBODY_"] = 1;
            zones.push_back(z);
        }
    return zones;
}

// input/defaults.txt of the basin: ten snow classes, no spin-up, no additional inflow.
inline void write_defaults(const fs::path& dir, const SyntheticPeriod& p, int output_level, int outcontrol) {
    auto date = [](const talven::RecordDate& d) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %d %d %d %d", d.f[0], d.f[1], d.f[2], d.f[3], d.f[4]);
        return std::string(buf);
    };
    talven::test::write_file(
        dir / "input" / "defaults.txt",
        "PROJECTINFO\n'synthetic basin of 16 x 300 zones'\nDATAFILE\nqobs.txt\nPARAFILE\nparams.txt\n"
        "IKL\n10\nNCLASS\n1\nOUTPUTTYPE\n" +
            std::to_string(output_level) + "\nSTARTDATE\n" + date(p.start) + "\nENDDATE\n" + date(p.end) +
            "\nSPINUP\n0\nSC_FLAG\n1\nRUNOFFFILE\nrunoff.txt\nSTATSFILE\nstats.txt\nOPTFILE\nopt.txt\n"
            "WRITERASTERS\nzones_for_cells.txt\nOUTCONTROL\n" +
            std::to_string(outcontrol) + "\nADDFLUXCONT\n0\nADDFLUXFILE\naddflux.txt\n");
}

// Radiation table: no radiation at night, a midday peak that follows the season.
inline std::string radiation_table_text() {
    const double pi = 3.14159265358979;
    std::string text;
    char buf[32];
    for (int m = 1; m <= 12; ++m) {
        for (int h = 0; h < 24; ++h) {
            const double v = (h < 6 || h > 18)
                                 ? 0.0
                                 : 800 * std::sin(pi * (h - 6) / 12.0) * (0.4 + 0.6 * std::sin(pi * (m - 0.5) / 12.0));
            std::snprintf(buf, sizeof buf, "%s%.1f", h > 0 ? " " : "", v);
            text += buf;
        }
        text += '\n';
    }
    return text;
}

// Writes the zone-value files (precipitation and temperature), the data file, MetDefaults.txt,
// radmat.par, the parameter file and a zones-for-cells file without grids into dir/input, and
// creates dir/output; the defaults file comes from write_defaults.
inline void write_synthetic_basin(const fs::path& dir, StepLength length, ForcingForm form,
                                  const BasinShape& shape = {}) {
    using namespace talven::test;
    const double pi = 3.14159265358979;
    const SyntheticPeriod p = period_of(length);
    fs::remove_all(dir);
    fs::create_directories(dir / "input");
    fs::create_directories(dir / "output");
    const fs::path in = dir / "input";

    write_file(in / "params.txt",
               talven::testing::parameter_file_text(synthetic_zones(shape), talven::testing::fixture_column_names(),
                                                    "synthetic basin of 16 x 300 zones"));
    write_file(in / "radmat.par", radiation_table_text());
    write_file(in / "zones_for_cells.txt", "write_output:\n0\n---\nno grids\nfile_end\n");
    const bool binary = form == ForcingForm::Binary;
    write_file(in / "MetDefaults.txt", std::string("ASCIIorBIN\n") + (binary ? "1" : "0") + "\nPRECFILE\n" +
                                           (binary ? "prec.bin" : "prec.txt") + "\nTEMPFILE\n" +
                                           (binary ? "temp.bin" : "temp.txt") + "\nETPCONTROL\n0\nETPFILE\netp.txt\n");

    std::vector<double> lapse(static_cast<std::size_t>(shape.zones()));
    for (int NB = 1; NB <= shape.subbasins; ++NB)
        for (int IZ = 1; IZ <= shape.zones_per_subbasin; ++IZ)
            lapse[static_cast<std::size_t>((NB - 1) * shape.zones_per_subbasin + IZ - 1)] =
                -0.0065 * (zone_elevation(NB, IZ, shape) - 400);

    std::string qobs = "observed discharge of the synthetic basin\n";
    for (int NB = 1; NB <= shape.subbasins; ++NB) qobs += "QOBS_" + std::to_string(NB) + "\n";
    qobs += "####\n";

    std::FILE* prec = std::fopen((in / (binary ? "prec.bin" : "prec.txt")).c_str(), "wb");
    std::FILE* temp = std::fopen((in / (binary ? "temp.bin" : "temp.txt")).c_str(), "wb");
    std::vector<float> pv(static_cast<std::size_t>(shape.zones())), tv(static_cast<std::size_t>(shape.zones()));
    RecordDate d = p.first;
    const int records = p.steps + 2;  // one before the start, one after the end
    for (int r = 0; r < records; ++r) {
        const long day = r * p.minutes / 1440;
        const double season = std::sin(2 * pi * (static_cast<double>(day % 365) - 110) / 365.0);
        const double daily = p.minutes < 1440 ? 3 * std::sin(2 * pi * (d.f[3] - 9) / 24.0) : 0.0;
        const bool wet = day % 5 < 2;
        for (std::size_t k = 0; k < pv.size(); ++k) {
            pv[k] = wet ? static_cast<float>(p.minutes < 1440 ? 0.4 + 0.1 * static_cast<double>(k % 3)
                                                              : 8.0 + static_cast<double>(k % 3))
                        : 0.0f;
            tv[k] = std::round(static_cast<float>(6 + 10 * season + daily + lapse[k]) * 10.0f) / 10.0f;
        }
        std::string pr, tr;
        if (binary) {
            pr = binary_record(d, pv);
            tr = binary_record(d, tv);
        } else {
            // short text values: "0" for a dry zone, one decimal otherwise
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d %d %d %d %d", d.f[0], d.f[1], d.f[2], d.f[3], d.f[4]);
            pr = tr = buf;
            for (std::size_t k = 0; k < pv.size(); ++k) {
                std::snprintf(buf, sizeof buf, pv[k] == 0.0f ? " 0" : " %.1f", static_cast<double>(pv[k]));
                pr += buf;
                std::snprintf(buf, sizeof buf, " %.1f", static_cast<double>(tv[k]));
                tr += buf;
            }
            pr += '\n';
            tr += '\n';
        }
        std::fwrite(pr.data(), 1, pr.size(), prec);
        std::fwrite(tr.data(), 1, tr.size(), temp);

        char buf[96];
        std::snprintf(buf, sizeof buf, "%d %d %d %d %d", d.f[0], d.f[1], d.f[2], d.f[3], d.f[4]);
        qobs += buf;
        for (int NB = 1; NB <= shape.subbasins; ++NB) {
            std::snprintf(buf, sizeof buf, " %.3f", (1.5 + season) * NB);
            qobs += buf;
        }
        qobs += '\n';
        d = add_minutes(d, p.minutes);
    }
    std::fclose(prec);
    std::fclose(temp);
    write_file(in / "qobs.txt", qobs);
}

// Makes dir the working folder and loads a run the way the set-up of a single run does (without
// its console dialogue): run settings, parameter file, topology, all subbasins simulated, states
// and monthly temperatures from the parameter file, observed data and time axis. Console output
// is swallowed.
inline void enter_basin(const fs::path& dir, int run_mode) {
    fs::current_path(dir);
    set_fp_mode();
    console_capture_begin();
    allocate_model_arrays();
    init_statistics_table();
    RUN_MODE = 0;
    ERROR_NUMBER = 0;
    read_defaults_file();
    read_parameter_file();
    determine_topology();
    for (int NB = 1; NB <= MAXNB; ++NB) BASIN_SIM(NB) = 1;
    QSIM_FLAG = 0;
    STATE_SOURCE = 0;
    TMMON_SOURCE = 0;
    read_observed_data();
    RUN_MODE = run_mode;
    console_capture_end();
}

}  // namespace talven::bench
