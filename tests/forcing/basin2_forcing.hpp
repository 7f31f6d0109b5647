#pragma once
// Forcing and observation files of the two-subbasin, five-zone fixture basin ("basin2": subbasin 1
// with zones NZ 1..3, subbasin 2 with NZ 4..5; hourly steps from 2000-10-01 00:00 to 2001-10-02
// 23:00), written into the input/ folder of a working folder: the data file QOBS_test.txt,
// MetDefaults.txt, prec/temp as text (prec.txt, temp.txt) and as binary twins (prec.bin,
// temp.bin) carrying the same 32-bit values, radmat.par, QSim_test.txt and addflux.txt.
// The defaults and parameter files of the basin come with the fixture basin itself.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forcing_support.hpp"

namespace talven::test {

struct Basin2Forcing {
    static constexpr int ZONES = 5;
    static constexpr int BEFORE = 24;  // hourly records before the start
    static constexpr int STEPS = 8808;
    static constexpr int AFTER = 3;    // records after the end
    static RecordDate start() { return date_of(2000, 10, 1, 0, 0); }
    static RecordDate end() { return date_of(2001, 10, 2, 23, 0); }
};

namespace basin2_detail {

inline int day_of_year(const RecordDate& d) {
    static const int before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int y = d.f[0];
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return before_month[d.f[1] - 1] + d.f[2] + (leap && d.f[1] > 2 ? 1 : 0);
}

inline std::string number(double v, const char* layout) {
    char buf[32];
    std::snprintf(buf, sizeof buf, layout, v);
    return buf;
}

// A text record and its binary twin (the binary values are the 32-bit values of the text).
inline void put_record(std::string& text, std::string& bin, const RecordDate& d, const std::vector<std::string>& values) {
    std::vector<float> v;
    std::string line = text_record(d, {});
    line.pop_back();
    for (const std::string& s : values) {
        line += ' ' + s;
        v.push_back(std::strtof(s.c_str(), nullptr));
    }
    text += line + '\n';
    bin += binary_record(d, v);
}

}  // namespace basin2_detail

inline void write_basin2_forcing(const std::filesystem::path& dir) {
    using namespace basin2_detail;
    const double pi = 3.14159265358979;
    const double elevation[] = {3000, 2500, 1500, 800, 700};
    const RecordDate first = add_minutes(Basin2Forcing::start(), -60L * Basin2Forcing::BEFORE);
    const int records = Basin2Forcing::BEFORE + Basin2Forcing::STEPS + Basin2Forcing::AFTER;
    const RecordDate snow_step = date_of(2001, 10, 1, 0, 0);

    std::string qobs = "observed discharge basin2\nQOBS_1\nQOBS_2\n####\n";
    std::string qsim = "simulated discharge for not-simulated subbasins\n1 4\n2 0\nYYYY MM DD hh mm Q1 Q2\n(units m3/s)\n";
    std::string add = "additional inflows basin2\nheader line (skipped)\n2 5\n0 0\nYYYY MM DD hh mm A1 A2\n(units m3/s)\n";
    std::string prec_txt, prec_bin, temp_txt, temp_bin, unused;
    RecordDate d = first;
    for (int r = 0; r < records; ++r) {
        const int step = r - Basin2Forcing::BEFORE + 1;  // 1..STEPS inside the period
        const double season = std::sin(2 * pi * (day_of_year(d) - 110) / 365.0);
        const double q1 = 0.8 + 0.3 * season;
        const bool missing = step == 100 || step == 101 || step == 5000;
        qobs += text_record(d, {}).substr(0, text_record(d, {}).size() - 1) + ' ' +
                (missing ? std::string("-999.000") : number(q1, "%.3f")) + ' ' + number(3.0 * q1, "%.3f") + '\n';
        qsim += text_record(d, {}).substr(0, text_record(d, {}).size() - 1) + ' ' + number(0.78 + 0.1 * season, "%.3f") +
                ' ' + number(2.3 + 0.2 * season, "%.3f") + '\n';
        add += text_record(d, {}).substr(0, text_record(d, {}).size() - 1) + " 0.300 0.000\n";

        const int day_index = (r - Basin2Forcing::BEFORE) >= 0 ? (r - Basin2Forcing::BEFORE) / 24 : -1;
        const bool wet = day_index >= 0 && day_index % 5 == 0 && d.f[3] < 8;
        const bool snow = d.f[0] == snow_step.f[0] && d.f[1] == snow_step.f[1] && d.f[2] == snow_step.f[2] &&
                          d.f[3] == snow_step.f[3];
        std::vector<std::string> p, t;
        for (int k = 0; k < Basin2Forcing::ZONES; ++k) {
            p.push_back(snow ? "2.0" : (wet ? "1.5" : "0"));
            double temp = 5 + 10 * season - 0.0065 * (elevation[k] - 700) + 3 * std::sin(2 * pi * (d.f[3] - 9) / 24.0);
            if (snow && k == 2) temp = -2.0;
            t.push_back(number(temp, "%.2f"));
        }
        put_record(prec_txt, prec_bin, d, p);
        put_record(temp_txt, temp_bin, d, t);
        d = add_minutes(d, 60);
    }

    std::string radmat;
    for (int m = 1; m <= 12; ++m) {
        for (int h = 0; h < 24; ++h) {
            const double v = (h < 6 || h > 18) ? 0.0
                                               : 800 * std::sin(pi * (h - 6) / 12.0) * (0.4 + 0.6 * std::sin(pi * (m - 0.5) / 12.0));
            radmat += (h > 0 ? " " : "") + number(v, "%.1f");
        }
        radmat += '\n';
    }

    const auto in = dir / "input";
    write_file(in / "QOBS_test.txt", qobs);
    write_file(in / "MetDefaults.txt", "ASCIIorBIN\n0\nPRECFILE\nprec.txt\nTEMPFILE\ntemp.txt\nETPCONTROL\n0\nETPFILE\netp.txt\n");
    write_file(in / "prec.txt", prec_txt);
    write_file(in / "temp.txt", temp_txt);
    write_file(in / "prec.bin", prec_bin);
    write_file(in / "temp.bin", temp_bin);
    write_file(in / "radmat.par", radmat);
    write_file(in / "QSim_test.txt", qsim);
    write_file(in / "addflux.txt", add);
}

}  // namespace talven::test
