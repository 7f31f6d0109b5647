#pragma once
// Working folders of the end-to-end runs: the bundled example basin and the small fixture basin
// copied to scratch folders, changes of single settings in their defaults files, the console
// answers of the runs, and the result files of a run read back for comparison.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"
#include "forcing/basin2_forcing.hpp"

namespace talven::testing {

namespace e2e_fs = std::filesystem;

// Console answers: all subbasins, the period as it stands, single run, states and monthly
// temperatures from the parameter file, no change of the statistic options, Enter at the end.
inline const std::string SINGLE_RUN = "1\ny\n1\n1\n1\n0\n\n";
// The same with the states read from input/statevar.dmp.
inline const std::string SINGLE_RUN_FROM_STATE = "1\ny\n1\n2\n1\n0\n\n";
// Run mode 2 (the unlisted answer 3): single run without step outputs.
inline const std::string RUN_MODE_2 = "1\ny\n3\n0\n\n";
// Single run with the monthly mean temperatures computed from the temperature data of the period
// (written to the table TMMON_calc_<first>-<last month>.txt).
inline const std::string SINGLE_RUN_TMMON_CALCULATED = "1\ny\n1\n1\n2\n0\n\n";
// Subbasin 2 alone, with the QSim discharge of subbasin 1 (fixture basin).
inline const std::string SINGLE_RUN_WITH_QSIM = "2\n1\n2\ny\n1\ny\n1\n1\n1\n0\n\n";

// The runs whose thread count does not matter use one thread: every barrier of a time step waits
// for all threads of the run, and on a machine busy with other tests a run with several threads
// takes many times longer. That the thread count changes no result is a test of its own.
inline const std::string ONE_THREAD = "OMP_NUM_THREADS=1";

// Answers of a single run over another period; dates as "year month day hour minute".
inline std::string single_run_over(const std::string& start, const std::string& end, int state_answer) {
    auto lines = [](const std::string& date) {
        std::string s;
        for (char c : date) s += c == ' ' ? '\n' : c;
        return s + "\n";
    };
    return "1\nn\n" + lines(start) + lines(end) + "1\n" + std::to_string(state_answer) + "\n1\n0\n\n";
}

// The first `lines` lines of a text (a series file cut after them).
inline std::string first_lines(const std::string& text, int lines) {
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// The example basin (example/input) in a scratch folder with an empty output/.
inline e2e_fs::path example_copy(const std::string& name) {
    const auto dir = scratch_folder("e2e-" + name);
    e2e_fs::copy(e2e_fs::path(TALVEN_SOURCE_DIR) / "example" / "input", dir / "input",
                 e2e_fs::copy_options::recursive);
    e2e_fs::create_directories(dir / "output");
    return dir;
}

// Grids of the fixture basin: a 3 x 2 raster, grid files of steps 1 to 3 in output/grid/.
inline const char* const GRID_FOLDERS[] = {"snowfall", "MELT", "SWE", "Sublimation", "EVAPOAkt", "SoilMoist",
                                           "SurFlow",  "InterFlow", "GWnew", "EVAPOPot", "Prec", "LT"};

inline std::string fixture_zones_for_cells() {
    return "write_output:\n1\n"
           "nd_start:\n1\n"
           "nd_end:\n3\n"
           "raster_header:\n"
           "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1000\nNODATA_value -9999\nprojection none\n"
           "---\n"
           "zone row col weight\n"
           "1 1 1 1\n2 1 2 1\n3 1 3 0.5\n4 1 3 0.5\n5 2 1 1\n5 2 2 1\n"
           "file_end\n";
}

// The fixture basin tests/fixtures/basin_small with its forcing files, a zones-for-cells file
// that writes grids of the first three steps, and the grid folders.
inline e2e_fs::path basin_small_copy(const std::string& name) {
    const auto dir = fixture_copy("basin_small", "e2e-" + name);
    e2e_fs::remove(dir / "output" / ".gitkeep");
    talven::test::write_basin2_forcing(dir);
    write_file(dir / "input" / "zones_for_cells.txt", fixture_zones_for_cells());
    for (const char* f : GRID_FOLDERS) e2e_fs::create_directories(dir / "output" / "grid" / f);
    return dir;
}

// input/MetDefaults.txt of the fixture basin naming the binary twins prec.bin and temp.bin.
inline const std::string BINARY_MET_DEFAULTS =
    "ASCIIorBIN\n1\nPRECFILE\nprec.bin\nTEMPFILE\ntemp.bin\nETPCONTROL\n0\nETPFILE\netp.txt\n";

// Replaces the value line that follows KEY in input/defaults.txt.
inline void set_default(const e2e_fs::path& dir, const std::string& key, const std::string& value) {
    const auto path = dir / "input" / "defaults.txt";
    const std::string text = read_file(path);
    const std::string marker = key + "\n";
    const auto at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << key;
    const auto value_start = at + marker.size();
    const auto value_end = text.find('\n', value_start);
    write_file(path, text.substr(0, value_start) + value + text.substr(value_end));
}

// The value line that follows KEY in input/defaults.txt.
inline std::string default_value(const e2e_fs::path& dir, const std::string& key) {
    const std::string text = read_file(dir / "input" / "defaults.txt");
    const auto at = text.find(key + "\n");
    if (at == std::string::npos) return "";
    const auto value_start = at + key.size() + 1;
    return text.substr(value_start, text.find('\n', value_start) - value_start);
}

// Every file below output/, by its path relative to output/.
inline std::map<std::string, std::string> output_files(const e2e_fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : e2e_fs::recursive_directory_iterator(dir / "output"))
        if (entry.is_regular_file())
            files[e2e_fs::relative(entry.path(), dir / "output").generic_string()] = read_file(entry.path());
    return files;
}

inline std::set<std::string> output_names(const e2e_fs::path& dir) {
    std::set<std::string> names;
    for (const auto& [name, text] : output_files(dir)) names.insert(name);
    return names;
}

// A clock time stamp "hh:mm dd.mm.yyyy" (the year right-aligned in four characters) in the line.
inline bool has_time_stamp(const std::string& line) {
    static const char pattern[] = "99:99 99.99.___9";  // 9 a digit, _ a digit or a blank
    const std::size_t n = sizeof pattern - 1;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t p = 0; p + n <= line.size(); ++p) {
        bool match = true;
        for (std::size_t k = 0; k < n && match; ++k) {
            const char c = line[p + k];
            switch (pattern[k]) {
                case '9': match = digit(c); break;
                case '_': match = digit(c) || c == ' '; break;
                default: match = c == pattern[k]; break;
            }
        }
        if (match) return true;
    }
    return false;
}

// The text without the lines (each with its line end) for which `drop` is true.
template <class Drop>
std::string without_lines(const std::string& text, Drop drop) {
    std::string kept;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find('\n', p);
        e = e == std::string::npos ? text.size() : e + 1;
        const std::string line = text.substr(p, e - p);
        if (!drop(line)) kept += line;
        p = e;
    }
    return kept;
}

// The text without its lines that carry the clock time of the run.
inline std::string without_time_stamp(const std::string& text) {
    return without_lines(text, [](const std::string& line) { return has_time_stamp(line); });
}

// The result files whose header carries the clock time: runoff file, statistics file and the
// runoff-depth file of output level 3.
inline std::set<std::string> stamped_files(const e2e_fs::path& dir) {
    return {default_value(dir, "RUNOFFFILE"), default_value(dir, "STATSFILE"), "rundepth.txt"};
}

// Every result file of two runs is the same, byte for byte; stamped files after dropping their
// time-stamp lines.
inline void expect_same_results(const e2e_fs::path& a, const e2e_fs::path& b) {
    const auto fa = output_files(a), fb = output_files(b);
    std::set<std::string> na, nb;
    for (const auto& [n, t] : fa) na.insert(n);
    for (const auto& [n, t] : fb) nb.insert(n);
    ASSERT_EQ(na, nb);
    const auto stamped = stamped_files(a);
    for (const auto& [name, text] : fa) {
        const std::string& other = fb.at(name);
        if (stamped.count(name)) {
            EXPECT_TRUE(without_time_stamp(text) == without_time_stamp(other)) << name << " differs";
            EXPECT_EQ(text.size(), other.size()) << name;
        } else {
            EXPECT_TRUE(text == other) << name << " differs";
        }
    }
}

// "output/TALVEN.runoffB": the simulated discharge of every step of the first simulated subbasins
// (a count, then per step five date integers and observed/simulated pairs).
struct RunoffSeries {
    int subbasins = 0;
    std::vector<std::array<int, 5>> dates;
    std::vector<std::vector<float>> qsim;  // [step][simulated subbasin]
    std::vector<std::vector<float>> qobs;
};

inline RunoffSeries read_runoff_binary(const e2e_fs::path& dir) {
    const std::string b = read_file(dir / "output" / "TALVEN.runoffB");
    RunoffSeries s;
    std::size_t p = 0;
    auto next = [&](auto& v) {
        std::memcpy(&v, b.data() + p, 4);
        p += 4;
    };
    if (b.size() < 4) return s;
    std::int32_t n = 0;
    next(n);
    s.subbasins = n;
    const std::size_t record = 4 * (5 + 2 * static_cast<std::size_t>(n));
    while (p + record <= b.size()) {
        std::array<int, 5> d{};
        for (int& x : d) {
            std::int32_t v;
            next(v);
            x = v;
        }
        std::vector<float> sim, obs;
        for (int k = 0; k < n; ++k) {
            float o, q;
            next(o);
            next(q);
            obs.push_back(o);
            sim.push_back(q);
        }
        s.dates.push_back(d);
        s.qsim.push_back(sim);
        s.qobs.push_back(obs);
    }
    return s;
}

}  // namespace talven::testing

namespace talven::testing {

// One statistic of one subbasin from the statistics file: the value under the column NAME in the
// line of subbasin NB ("0001" for subbasin 1). NaN when the file has no such entry.
inline double statistic_of(const e2e_fs::path& dir, int NB, const std::string& name) {
    const std::string text = read_file(dir / "output" / default_value(dir, "STATSFILE"));
    auto words = [](const std::string& line) {
        std::vector<std::string> w;
        std::size_t p = 0;
        while ((p = line.find_first_not_of(" \r", p)) != std::string::npos) {
            const std::size_t e = line.find_first_of(" \r", p);
            w.push_back(line.substr(p, e - p));
            p = e;
        }
        return w;
    };
    char label[8];
    std::snprintf(label, sizeof label, "%04d", NB);
    std::vector<std::string> names;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find('\n', p);
        if (e == std::string::npos) e = text.size();
        const auto w = words(text.substr(p, e - p));
        if (!w.empty() && w[0] == "sb") names = w;
        if (!w.empty() && w[0] == label && w.size() == names.size())
            for (std::size_t k = 1; k < w.size(); ++k)
                if (names[k] == name) return std::strtod(w[k].c_str(), nullptr);
        p = e + 1;
    }
    return std::nan("");
}

}  // namespace talven::testing
