#include "results/result_file_names.hpp"

namespace talven {

namespace {

// The fixed names of the step writers of src/results by the lowest level that writes them; the
// state file is saved at the end of every such run.
struct LevelName {
    int level;
    std::string_view name;
};
constexpr LevelName FIXED_NAMES[] = {
    {0, "statevar.dmp"},
    {1, "TALVEN.prec"},       {1, "TALVEN.plus"},       {1, "TALVEN.plus1"},
    {1, "TALVEN.precB"},      {1, "TALVEN.plusB"},      {1, "TALVEN.plus1B"},
    {2, "TalReg_mm.runoffB"}, {2, "var_MET.txt"},       {2, "var_glac.txt"},
    {2, "monthly_variables.txt"},
    {3, "rundepth.txt"},      {3, "monitor.txt"},       {3, "long-term_annual_means.txt"},
    {3, "long-term_seasonal_means.txt"},
    {3, "00_avg_Year.txt"},   {3, "01_avg_Jan.txt"},    {3, "02_avg_Feb.txt"},    {3, "03_avg_Mar.txt"},
    {3, "04_avg_Apr.txt"},    {3, "05_avg_May.txt"},    {3, "06_avg_Jun.txt"},    {3, "07_avg_Jul.txt"},
    {3, "08_avg_Aug.txt"},    {3, "09_avg_Sep.txt"},    {3, "10_avg_Oct.txt"},    {3, "11_avg_Nov.txt"},
    {3, "12_avg_Dec.txt"},    {3, "13_avg_Winter.txt"}, {3, "14_avg_Spring.txt"}, {3, "15_avg_Summer.txt"},
    {3, "16_avg_Fall.txt"}};

// "monitor_sb" with a subbasin number of four digits and ".txt": one file per simulated subbasin
// at level 3.
bool is_subbasin_monitor_name(std::string_view name) {
    constexpr std::string_view STEM = "monitor_sb";
    if (name.size() != STEM.size() + 4 + 4) return false;
    if (name.substr(0, STEM.size()) != STEM || name.substr(name.size() - 4) != ".txt") return false;
    for (char c : name.substr(STEM.size(), 4))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool is_run_result_file_name(std::string_view name, int level) {
    for (const LevelName& fixed : FIXED_NAMES)
        if (level >= fixed.level && name == fixed.name) return true;
    return level >= 3 && is_subbasin_monitor_name(name);
}

}  // namespace talven
