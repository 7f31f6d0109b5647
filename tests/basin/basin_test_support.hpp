#pragma once
// Support of the in-process tests of the parameter file and topology: a scratch working folder
// that the test enters and leaves, a snapshot of every parameter value the reader stores, and a
// reset of those arrays between two reads of one test.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "basin/fixture_basin.hpp"
#include "basin/parameter_columns.hpp"
#include "basin/parameter_file.hpp"
#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"

namespace talven::testing {

// Enters a fresh working folder with input/ and output/ and goes back to the former one at the end.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& name) : old_(std::filesystem::current_path()) {
        dir_ = scratch_folder(name);
        std::filesystem::create_directories(dir_ / "input");
        std::filesystem::create_directories(dir_ / "output");
        std::filesystem::current_path(dir_);
    }
    ~WorkingFolder() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

// Sets every array that the reader fills back to zero.
inline void clear_parameter_arrays() {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
    for (const ParameterColumn& c : parameter_column_table()) {
        if (c.zone_float) c.zone_float->fill(0.0f);
        if (c.zone_int) c.zone_int->fill(0);
        if (c.zone_double) c.zone_double->fill(0.0);
        if (c.cell_float) c.cell_float->fill(0.0f);
        if (c.cell_int) c.cell_int->fill(0);
        if (c.monthly) c.monthly->fill(0.0f);
    }
    NZ_B.fill(0);
}

// Writes input/<name> and reads it as the parameter file (console output is collected and
// returned).
inline std::string read_parameters_from(const std::string& text, const std::string& name = "params.txt") {
    write_file(std::filesystem::path("input") / name, text);
    PARAFILE = name;
    allocate_model_arrays();
    console_capture_begin();
    read_parameter_file();
    return console_capture_end();
}

// Every value the reader leaves behind: basin sizes, zone numbers, areas and, for every zone and
// known column, the stored value (monthly columns from both the staging vector and the monthly array).
inline std::vector<double> parameter_snapshot() {
    std::vector<double> s = {static_cast<double>(NB_COUNT), static_cast<double>(ZONE_COUNT)};
    for (int NB = 1; NB <= MAXNB; ++NB) {
        s.push_back(IZONE_B(NB));
        s.push_back(EZFL_B(NB));
    }
    for (int NB = 1; NB <= MAXNB; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            s.push_back(NZ);
            for (const ParameterColumn& c : parameter_column_table()) {
                s.push_back(parameter_value(c, NB, IZ, NZ));
                if (c.monthly) s.push_back((*c.zone_float)(NZ));
            }
        }
    }
    return s;
}

}  // namespace talven::testing
