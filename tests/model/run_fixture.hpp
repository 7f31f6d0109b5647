#pragma once
// A small complete basin for model-run tests, set up in memory, with its forcing files in a
// scratch working folder: two subbasins with 3 and 2 zones (subbasin 1 drains into subbasin 2),
// three snow classes, one glacier zone and one lake, 48 hourly steps from 2000-09-30 00:00 on
// (a cold day and a mild day, with snow and rain).
#include <gtest/gtest.h>
#include <omp.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "basin/zone_parameters.hpp"
#include "control/indexed_array.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"

namespace talven::test {

inline std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t e = text.find('\n', p);
        if (e == std::string::npos) {
            lines.push_back(text.substr(p));
            break;
        }
        lines.push_back(text.substr(p, e - p));
        p = e + 1;
    }
    return lines;
}

// Makes a fresh scratch folder the working folder for the lifetime of the object. The child
// process of a death test (which runs the test again from its start) works in the folder of its
// parent, handed on through the environment, so the parent can look at the files the child has
// written before it stopped.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) : old_(std::filesystem::current_path()) {
        const bool death_test_child = !GTEST_FLAG_GET(internal_run_death_test).empty();
        const std::string key = "TALVEN_SCRATCH_FOLDER_" + name;
        const char* parents = death_test_child ? std::getenv(key.c_str()) : nullptr;
        if (parents != nullptr) {
            dir_ = parents;
        } else {
            dir_ = talven::testing::unique_folder(std::filesystem::temp_directory_path(), "talven-run-" + name);
            ::setenv(key.c_str(), dir_.c_str(), 1);
        }
        std::filesystem::create_directories(dir_ / "input");
        std::filesystem::create_directories(dir_ / "output");
        std::filesystem::current_path(dir_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

inline constexpr int FIXTURE_STEPS = 48;
inline constexpr int FIXTURE_ZONES = 5;

// Day of the year of a date in 2000 (a leap year) or 2001.
inline int day_of_year(int year, int month, int day) {
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = year % 4 == 0;
    return before[month - 1] + day + ((leap && month > 2) ? 1 : 0);
}

// Date of hourly step nd (1-based) from 2000-09-30 00:00 on.
inline void fixture_date(int nd, int& y, int& m, int& d, int& h) {
    const int hours = nd - 1;
    y = 2000;
    m = 9;
    d = 30 + hours / 24;
    h = hours % 24;
    if (d > 30) {
        m = 10;
        d -= 30;
    }
}

// Forcing of the fixture at hour offset t (may be negative, before the period) for zone nz.
inline float fixture_temperature(int t, int nz) {
    const float elevation[FIXTURE_ZONES] = {3000.0f, 2500.0f, 1500.0f, 800.0f, 700.0f};
    const float day_mean = t < 24 ? -1.0f : 6.0f;
    return day_mean - 0.0065f * (elevation[nz - 1] - 700.0f) +
           3.0f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * ((t % 24) - 9) / 24.0));
}
inline float fixture_precipitation(int t, int nz) {
    if ((t >= 4 && t < 14) || (t >= 30 && t < 38)) return 0.8f + 0.1f * static_cast<float>(nz);
    return 0.0f;
}

// Writes input/MetDefaults.txt, the text zone-value files (with 6 records before the start) and
// input/radmat.par into the current working folder.
inline void write_fixture_input_files() {
    write_text("input/MetDefaults.txt",
               "ASCIIorBIN\n0\nPRECFILE\nprec.txt\nTEMPFILE\ntemp.txt\nETPCONTROL\n0\nETPFILE\netp.txt\n");
    std::string prec, temp;
    char buf[64];
    for (int t = -6; t < FIXTURE_STEPS; ++t) {
        int y = 2000, m = 9, d = 29, h = 18 + t + 6;
        if (t >= 0) fixture_date(t + 1, y, m, d, h);
        std::snprintf(buf, sizeof buf, "%d %d %d %d %d", y, m, d, h, 0);
        prec += buf;
        temp += buf;
        for (int nz = 1; nz <= FIXTURE_ZONES; ++nz) {
            std::snprintf(buf, sizeof buf, " %.3f", static_cast<double>(fixture_precipitation(t, nz)));
            prec += buf;
            std::snprintf(buf, sizeof buf, " %.3f", static_cast<double>(fixture_temperature(t, nz)));
            temp += buf;
        }
        prec += "\n";
        temp += "\n";
    }
    write_text("input/prec.txt", prec);
    write_text("input/temp.txt", temp);
    std::string rad;
    for (int m = 1; m <= 12; ++m) {
        for (int h = 0; h < 24; ++h) {
            const double v = (h < 6 || h > 18) ? 0.0
                                               : 800.0 * std::sin(3.14159265358979 * (h - 6) / 12.0) *
                                                     (0.4 + 0.6 * std::sin(3.14159265358979 * (m - 0.5) / 12.0));
            std::snprintf(buf, sizeof buf, "%s%.2f", h ? " " : "", v);
            rad += buf;
        }
        rad += "\n";
    }
    write_text("input/radmat.par", rad);
}

// One additional-inflow series into zone 2 of subbasin 1 of the fixture basin that holds `value`
// at step 20 (2000-09-30 19:00) and 0 at every other step: a value that is not a finite number
// puts it straight into the model run (the inflow reader refuses such values).
inline void add_fixture_inflow(float value) {
    ADDFLUXCONT = 1;
    TONB_QADD.fill(0);
    TONZ_QADD.fill(0);
    TONB_QADD(1) = 1;
    TONZ_QADD(1) = 2;
    QADDINFLOW.fill(0.0f);
    QADDINFLOW(1, 20) = value;
}

// Sets the basin, its parameters, the time axis and the run settings in the model data.
inline void set_up_fixture_basin() {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();

    NB_COUNT = 2;
    ZONE_COUNT = FIXTURE_ZONES;
    IKL = 3;
    IZONE_B.fill(0);
    IZONE_B(1) = 3;
    IZONE_B(2) = 2;
    LINK_TO.fill(0);
    LINK_TO(1) = 2;
    BASIN_SIM.fill(0);
    BASIN_SIM(1) = 1;
    BASIN_SIM(2) = 1;
    NB_NZ.fill(0);
    IZ_NZ.fill(-999);
    const int nb_of[FIXTURE_ZONES] = {1, 1, 1, 2, 2};
    const int iz_of[FIXTURE_ZONES] = {1, 2, 3, 1, 2};
    const float area[FIXTURE_ZONES] = {12.5f, 8.0f, 20.0f, 3.5f, 15.0f};
    const float elevation[FIXTURE_ZONES] = {3000.0f, 2500.0f, 1500.0f, 800.0f, 700.0f};
    const float tmmon[12] = {-6, -5, -1, 3, 8, 12, 14, 14, 10, 5, 0, -4};
    const float intmax[12] = {1, 1, 1.5f, 2, 3, 3, 3, 3, 2.5f, 2, 1.5f, 1};
    EZFL_B.fill(0.0f);
    for (int nz = 1; nz <= FIXTURE_ZONES; ++nz) {
        const int nb = nb_of[nz - 1], iz = iz_of[nz - 1];
        NB_NZ(nz) = nb;
        IZ_NZ(nz) = iz;
        NZ_B(nb, iz) = nz;
        IZ_Q(nb, iz) = iz;
        IZQ_B(nb, iz) = iz;
        IZ_Q_DIV(nb, iz) = iz;
        IZQ_B_DIV(nb, iz) = iz;
        // A chain: 1 -> 2 -> 3 -> (2,1) -> (2,2) -> outlet.
        const int next = nz < FIXTURE_ZONES ? nz + 1 : 0;
        TONZ(nz) = next;
        TONB_B(nb, iz) = next ? nb_of[next - 1] : 0;
        TOIZ_B(nb, iz) = next ? iz_of[next - 1] : 0;
        TONB_DIV_B(nb, iz) = 0;
        TOIZ_DIV_B(nb, iz) = 0;
        NC_B(nb, iz) = nz == 1 ? 8 : 1;
        SOILTYPE_B(nb, iz) = 1;
        WATERBODY_B(nb, iz) = nz == 4 ? 1 : 0;
        EZFL_B(nb) += area[nz - 1];

        DFZON_B(nz) = area[nz - 1];
        ELEV_B(nz) = elevation[nz - 1];
        BAREGR_B(nz) = 0.1f;
        BETA_B(nz) = 2.0f;
        FK_B(nz) = 0.5f;
        PWP_B(nz) = 0.2f;
        M_B(nz) = 300.0f;
        FKFAK_B(nz) = 0.7f;
        KBF_B(nz) = 2000.0f;
        TAB1_B(nz) = 10.0f;
        TVS1_B(nz) = 50.0f;
        H1_B(nz) = 20.0f;
        TAB2_B(nz) = 100.0f;
        TVS2_B(nz) = 500.0f;
        H2_B(nz) = 10.0f;
        PEX2_B(nz) = 100.0f;
        TAB3_B(nz) = 2000.0f;
        PEX3_B(nz) = 2.0f;
        TAB4_B(nz) = 5.0f;
        RAINTRT_B(nz) = 2.0f;
        SNOWTRT_B(nz) = 0.0f;
        RAINCOR_B(nz) = 1.0f;
        SNOWCOR_B(nz) = 1.1f;
        ETSLPCOR_B(nz) = 1.0f;
        CTMIN_B(nz) = 1.0f;
        CTMAX_B(nz) = 5.0f;
        NVAR_B(nz) = 0.5f;
        TVAR_B(nz) = 2.0f;
        THRT_B(nz) = 0.0f;
        SPARE1_B(nz) = 0.0f;
        UADJ_B(nz) = 0.0f;
        GLAC_CT_B(nz) = 1.5f;
        GLAC_GLFAKT_B(nz) = 1.0f;
        GLAC_ICECOV_B(nz) = 0.8f;
        GLAC_TAB_B(nz) = 24.0f;
        TONZ_DIV_B(nz) = 0;
        QDIV_LT_B(nz) = 99998.0f;
        QDIV_UT_B(nz) = 99998.0f;
        QDIV_RATIO_B(nz) = 0.0f;
        // Per-subbasin values (read at entry NB), the same in every row.
        SNOWDET_B(nz) = 1.0f;
        NSRHOMAX_B(nz) = 0.1f;
        EVPNS_B(nz) = 0.5f;
        EVPSNO_B(nz) = 0.5f;
        CTRED_B(nz) = 0.7f;
        TSOILMIN_B(nz) = -5.0f;
        TSOILMAX_B(nz) = 25.0f;
        SRHOMAX_B(nz) = 0.45f;
        SETCON_B(nz) = 0.05f;
        WHCAP_B(nz) = 0.1f;
        DWHCAP_B(nz) = 0.2f;
        CTNEG_B(nz) = 1.0f;
        TAB5_B(nz) = 2.0f;

        BW0INI_B(nb, iz) = 0.8f;
        BW1INI_B(nb, iz) = 5.0f;
        BW2INI_B(nb, iz) = 20.0f;
        BW3INI_B(nb, iz) = 100.0f;
        BW4INI_B(nb, iz) = 1000.0f * static_cast<float>(nz);
        TSOILINI_B(nb, iz) = 2.0f;
        KSWINI_B(nb, iz) = nz == 1 ? 300.0f : (nz == 2 ? 150.0f : (nz == 3 ? 20.0f : 0.0f));
        KSHINI_B(nb, iz) = nz == 1 ? 900.0f : (nz == 2 ? 450.0f : (nz == 3 ? 80.0f : 0.0f));
        KMELTRINI_B(nb, iz) = nz == 2 ? 3.0f : 0.0f;
        GLAC_INI_B(nb, iz) = nz == 1 ? 20000.0f : 0.0f;
        for (int mo = 1; mo <= 12; ++mo) {
            PCOR_B(nb, iz, mo) = 1.0f;
            TCOR_B(nb, iz, mo) = 0.0f;
            TMMON_B(nb, iz, mo) = tmmon[mo - 1] - 0.0065f * (elevation[nz - 1] - 700.0f);
            (INTMAX_C)(nb, iz, mo) = intmax[mo - 1];
            ETVEGCOR_C(nb, iz, mo) = 1.0f;
            ETSYSCOR_B(nb, iz, mo) = 1.0f;
            DAYSWET_B(nb, iz, mo) = 10.0f;
            DAYSDRY_B(nb, iz, mo) = 20.0f;
        }
    }

    IDAY = FIXTURE_STEPS;
    for (int nd = 1; nd <= FIXTURE_STEPS; ++nd) {
        int y, m, d, h;
        fixture_date(nd, y, m, d, h);
        NYEAR(nd) = y;
        NMONTH(nd) = m;
        NDAY(nd) = d;
        NHOUR(nd) = h;
        NMINUTE(nd) = 0;
        // 22 December is day 1: the day of the year shifted by ten days, wrapped at 366 in 2000.
        JDAY(nd) = (day_of_year(y, m, d) + 10 - 1) % 366 + 1;
        RDT(nd) = 1.0f;
        QOBS_T(1, nd) = 0.5f;
        QOBS_T(2, nd) = 1.5f;
    }
    START_YEAR = 2000, START_MONTH = 9, START_DAY = 30, START_HOUR = 0, START_MINUTE = 0;
    END_YEAR = 2000, END_MONTH = 10, END_DAY = 1, END_HOUR = 23, END_MINUTE = 0;

    RUN_MODE = 2;
    STATE_SOURCE = 0;
    QSIM_FLAG = 0;
    TMMON_SOURCE = 0;
    ADDFLUXCONT = 0;
    OUTPUTTYPE = 0;
    OUTCONTROL = 0;
    SPINUP = 0;
    SC_FLAG = 0;
    RASTER_FLAG = 0;
    ND_START = 1;
    ND_END = 2147483647;
}

// Bit patterns of the results of a run: the simulated discharge, the stored snow depth and every
// zone, routing and snow-class array.
inline std::vector<unsigned char> run_results_bits() {
    std::vector<unsigned char> bits;
    const auto add = [&](const auto& a) {
        const auto* p = reinterpret_cast<const unsigned char*>(a.data());
        bits.insert(bits.end(), p, p + a.size() * sizeof(*a.data()));
    };
    add(QSIM_T);
    add(SHGEB_STORE);
    for (const Array2<float>* a :
         {&TZON_B,      &PZON_B,        &NZON_B,         &PSNOWZON_B,    &PRAINZON_B,    &ETP0ZON_B,
          &ETPEZON_B,   &ETPRZON_B,     &BWIZON_B,       &ETAIZON_B,     &PNETZON_B,     &PNETRAINZON_B,
          &SWWZON_B,    &SHZON_B,       &SRHOZON_B,      &SCOVZON_B,     &MELTZON_B,     &SMELTZON_B,
          &MELTRZON_B,  &PRAINSOILZON_B, &ETASZON_B,     &AWHCAPZON_B,   &CTPZON_B,      &CTAZON_B,
          &REDMELT,     &SWWKLMINZON_B, &SWWKLMAXZON_B,  &SWWTRANS_B,    &SHTRANS_B,     &SRHOTRANS_B,
          &TSOILZON_B,  &ACCGLAC_B,     &MELTGLAC_B,     &BWLRGLAC_B,    &BW0ZON_B,      &BFZON_B,
          &BFALFZON_B,  &QVS0ZON_B,     &ETAGZON_B,      &ETATZON_B,     &KEEPSCOVZON_B, &BW1ZON_B,
          &QAB1ZON_B,   &QVS1ZON_B,     &BW2ZON_B,       &QAB2ZON_B,     &QEX2ZON_B,     &QVS2ZON_B,
          &BW3ZON_B,    &QAB3ZON_B,     &QABZON_B,       &TOTALSZON_B,   &DELTASZON_B,   &BW4ZON_B,
          &QAB4ZON_T,   &QZU4ZON_T,     &QZU4ZONSTART_T, &QZU4ZONEND_T,  &QABOLD})
        add(*a);
    for (const Array3<float>* a : {&KSWIN_B, &KSHIN_B, &KSRHOIN_B, &KMELTRIN_B, &KSWUMIN_B, &KSWUMIN_TRANS})
        add(*a);
    return bits;
}

// Sets the number of threads of the following parallel regions for the lifetime of the object.
class ThreadCount {
public:
    explicit ThreadCount(int n) : old_(omp_get_max_threads()) { omp_set_num_threads(n); }
    ~ThreadCount() { omp_set_num_threads(old_); }

private:
    int old_;
};

}  // namespace talven::test
