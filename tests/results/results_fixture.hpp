#pragma once
// Small basins set up by hand for the tests of the step writers and grid files: a scratch working
// folder with input/ and output/, the subbasins and zones, the time axis and file readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"
#include "results/grid_settings.hpp"
#include "results/output_quantities.hpp"

namespace talven::test {

// A fresh working folder with input/ and output/; the previous working folder comes back at the end.
// The folder is made by `make` (a death test whose child starts the test program anew gives
// death_test_folder, so that the child works in the parent's folder).
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& name,
                           std::filesystem::path (*make)(const std::string&) = talven::testing::scratch_folder)
        : previous_(std::filesystem::current_path()) {
        dir_ = make(name);
        std::filesystem::create_directories(dir_ / "input");
        std::filesystem::create_directories(dir_ / "output");
        std::filesystem::current_path(dir_);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// A subbasin of the test basin: the areas of its zones (km2), the subbasin it drains into and
// whether it is simulated.
struct TestSubbasin {
    std::vector<float> zone_areas;
    int link_to = 0;
    int simulated = 1;
};

// Sets the basin description and clears every zone value, discharge and time-axis entry that the
// writers read. Zones are numbered 1, 2, ... through the subbasins in order.
inline void set_basin(const std::vector<TestSubbasin>& subbasins) {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
    for (int q = 1; q <= QUANTITY_COUNT; ++q) const_cast<Array2<float>*>(quantity(q).zone)->fill(0.0f);
    for (Array2<float>* a : {&BFZON_B, &MELTZON_B, &ETASZON_B, &QVS2ZON_B, &DATAPZON_B, &DATATZON_B}) a->fill(0.0f);
    QOBS_T.fill(0.0f);
    QSIM_T.fill(0.0f);
    RDT.fill(0.0f);
    NZ_B.fill(0);
    DFZON_B.fill(0.0f);
    for (int NB = 1; NB <= MAXNB; ++NB) {
        IZONE_B(NB) = 0;
        LINK_TO(NB) = 0;
        BASIN_SIM(NB) = 0;
        EZFL_B(NB) = 0.0f;
        DFGEB_B(NB) = 0.0f;
    }
    NB_COUNT = static_cast<int>(subbasins.size());
    int NZ = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        const TestSubbasin& b = subbasins[static_cast<std::size_t>(NB - 1)];
        IZONE_B(NB) = static_cast<int>(b.zone_areas.size());
        LINK_TO(NB) = b.link_to;
        BASIN_SIM(NB) = b.simulated;
        float area = 0.0f;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            NZ_B(NB, IZ) = ++NZ;
            DFZON_B(NZ) = b.zone_areas[static_cast<std::size_t>(IZ - 1)];
            area = area + DFZON_B(NZ);
        }
        EZFL_B(NB) = area;
        DFGEB_B(NB) = area;
    }
    ZONE_COUNT = NZ;
    SC_FLAG = 0;
}

// Two subbasins with zones 1, 2 (subbasin 1) and 3 (subbasin 2), and the grid settings of a run
// that reads input/zones_for_cells.txt and writes grid files below output/ at every step.
inline void set_three_zone_grid_basin() {
    set_basin({{{1.0f, 1.0f}, 2}, {{1.0f}, 0}});
    RASTER_FLAG = 1;
    ZONES_FILE = "zones_for_cells.txt";
    OUTPUT_PATH = "output/";
    ND_START = 1;
    ND_END = 2147483647;
}

// Sets step ND of the time axis.
inline void set_step_date(int ND, int year, int month, int day, int hour, int minute, float rdt) {
    NYEAR(ND) = year;
    NMONTH(ND) = month;
    NDAY(ND) = day;
    NHOUR(ND) = hour;
    NMINUTE(ND) = minute;
    RDT(ND) = rdt;
}

// Sets every zone of subbasin NB to v in the zone array a.
inline void set_zones(Array2<float>& a, int NB, float v) {
    for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) a(NB, IZ) = v;
}

inline std::string read_text(const std::string& path) { return talven::testing::read_file(path); }

// The lines of a text file whose lines end with CR LF; a line without CR LF at its end fails.
inline std::vector<std::string> crlf_lines(const std::string& path) {
    const std::string text = read_text(path);
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t e = text.find("\r\n", p);
        if (e == std::string::npos) {
            ADD_FAILURE() << path << ": last line has no CR LF line end";
            lines.push_back(text.substr(p));
            break;
        }
        lines.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    return lines;
}

// The 4-byte records of a binary file, read as integers and as reals.
struct Records {
    std::vector<unsigned char> bytes;
    explicit Records(const std::string& path) {
        const std::string text = read_text(path);
        bytes.assign(text.begin(), text.end());
    }
    std::size_t count() const { return bytes.size() / 4; }
    std::int32_t i(std::size_t r) const {  // record r, 1-based, little-endian
        const unsigned char* b = &bytes.at(4 * (r - 1));
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                         (static_cast<std::uint32_t>(b[2]) << 16) |
                                         (static_cast<std::uint32_t>(b[3]) << 24));
    }
    float f(std::size_t r) const {
        const std::int32_t v = i(r);
        float x;
        std::memcpy(&x, &v, 4);
        return x;
    }
};

// Runs `body` in a child process that must stop with exit status 1; its console output (standard
// output) is returned. The child answers every wait for the Enter key with the end of input.
template <class Body>
std::string console_of_failing_call(Body body) {
    const std::string console_file = (std::filesystem::current_path() / "console.txt").string();
    EXPECT_EXIT(
        {
            if (!std::freopen(console_file.c_str(), "w", stdout)) std::_Exit(3);
            console_use_input_text("");
            body();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(1), "");
    return read_text(console_file);
}

}  // namespace talven::test
