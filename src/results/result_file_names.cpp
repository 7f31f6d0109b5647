#include "results/result_file_names.hpp"

#include "methods/montecarlo_run_file.hpp"
#include "methods/pareto_front_listing.hpp"
#include "methods/sce_report.hpp"

namespace talven {

namespace {

// The name of a path below output/.
constexpr std::string_view in_output(std::string_view path) {
    constexpr std::string_view OUTPUT = "output/";
    return path.substr(0, OUTPUT.size()) == OUTPUT ? path.substr(OUTPUT.size()) : path;
}

// Files written at any output level: at start (the copy of the parameter file, the topology), by
// every model run with outputs (the state file), after a single run (the binary runoff file), by
// a failed groundwater solution, and by a calibration.
struct NamedFile {
    std::string_view name;
    std::string_view what;
};
constexpr NamedFile ALWAYS[] = {
    {"parameters.txt", "the copy of the parameter file"},
    {"topology.txt", "the topology file"},
    {"statevar.dmp", "the state file"},
    {"TALVEN.runoffB", "the binary runoff file"},
    {"errorfile.txt", "the report of a failed groundwater solution"},
    {in_output(PARETO_FILE), "the listing of the Pareto front"},
    {in_output(SCE_REPORT_FILE), "the report of the SCE search"},
    {in_output(MONTECARLO_RUN_FOLDER), "the folder of the Monte Carlo run files"}};

// The fixed names of the step writers of src/results by the lowest level that writes them.
struct LevelName {
    int level;
    std::string_view name;
};
constexpr LevelName STEP_FILES[] = {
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

// `stem`, `digits` decimal digits and `tail`.
bool has_shape(std::string_view name, std::string_view stem, std::size_t digits, std::string_view tail) {
    if (name.size() != stem.size() + digits + tail.size()) return false;
    if (name.substr(0, stem.size()) != stem || name.substr(name.size() - tail.size()) != tail) return false;
    for (char c : name.substr(stem.size(), digits))
        if (c < '0' || c > '9') return false;
    return true;
}

// The table of monthly mean temperatures computed from the data: "TMMON_calc_", first year and
// month, '-', last year and month, ".txt" (the period is only known after the set-up dialogue).
bool is_monthly_temperature_table(std::string_view name) {
    constexpr std::string_view STEM = "TMMON_calc_";
    constexpr std::size_t DIGITS = 6;
    if (name.size() != STEM.size() + DIGITS + 1 + DIGITS + 4) return false;
    return has_shape(name.substr(0, STEM.size() + DIGITS), STEM, DIGITS, "") && name[STEM.size() + DIGITS] == '-' &&
           has_shape(name.substr(STEM.size() + DIGITS + 1), "", DIGITS, ".txt");
}

}  // namespace

std::string own_output_file(std::string_view name, int level) {
    for (const NamedFile& file : ALWAYS)
        if (name == file.name) return std::string(file.what);
    if (is_monthly_temperature_table(name)) return "the table of monthly mean temperatures";
    bool step_file = false;
    for (const LevelName& fixed : STEP_FILES)
        if (level >= fixed.level && name == fixed.name) step_file = true;
    // At level 3 one monitor file per simulated subbasin, and the zone tables of single steps
    // (year, month, day, hour and minute in four digits each).
    if (level >= 3 && (has_shape(name, "monitor_sb", 4, ".txt") || has_shape(name, "output_", 20, ".txt")))
        step_file = true;
    if (!step_file) return {};
    return "a result file of a model run at output level " + std::to_string(level);
}

}  // namespace talven
