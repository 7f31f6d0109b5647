#include "control/own_output_files.hpp"

#include "control/format.hpp"
#include "control/model_data.hpp"

namespace talven {

namespace {

// Files written at any output level: at start (the copy of the parameter file, the topology), by
// every model run with outputs (the state file), after a single run (the binary runoff file), by
// a failed groundwater solution, and by a calibration.
struct NamedFile {
    std::string_view name;
    std::string_view what;
};
constexpr NamedFile ALWAYS[] = {
    {PARAMETER_COPY_NAME, "the copy of the parameter file"},
    {TOPOLOGY_NAME, "the topology file"},
    {STATE_FILE_NAME, "the state file"},
    {RUNOFF_BINARY_NAME, "the binary runoff file"},
    {GROUNDWATER_REPORT_NAME, "the report of a failed groundwater solution"},
    {PARETO_NAME, "the listing of the Pareto front"},
    {SCE_REPORT_NAME, "the report of the SCE search"},
    {MONTECARLO_FOLDER_NAME, "the folder of the Monte Carlo run files"}};

// The fixed names of the step writers by the lowest level that writes them.
struct LevelName {
    int level;
    std::string_view name;
};
constexpr int ZONE_FILES_LEVEL = 3;  // the monitor files and the zone tables
constexpr LevelName STEP_FILES[] = {
    {1, PREC_NAME},
    {1, PLUS_NAME},
    {1, PLUS1_NAME},
    {1, PRECB_NAME},
    {1, PLUSB_NAME},
    {1, PLUS1B_NAME},
    {2, RUNOFF_DEPTH_BINARY_NAME},
    {2, MET_NAME},
    {2, GLACIER_NAME},
    {2, MONTHLY_VARIABLES_NAME},
    {ZONE_FILES_LEVEL, RUNOFF_DEPTH_TEXT_NAME},
    {ZONE_FILES_LEVEL, BASIN_MONITOR_NAME},
    {ZONE_FILES_LEVEL, ANNUAL_MEANS_NAME},
    {ZONE_FILES_LEVEL, SEASONAL_MEANS_NAME}};
// The subbasin of a monitor file in four digits, the five date fields of a zone table in four
// digits each, then the end of every text table's name.
constexpr int MONITOR_DIGITS = 4;
constexpr int DATE_FIELDS = 5;  // year, month, day, hour, minute
constexpr int DATE_FIELD_DIGITS = 4;
constexpr int ZONE_TABLE_DIGITS = DATE_FIELDS * DATE_FIELD_DIGITS;
constexpr std::string_view TEXT_END = ".txt";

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
    constexpr std::string_view STEM = MONTHLY_TEMPERATURE_STEM;
    constexpr std::size_t DIGITS = 6;
    if (name.size() != STEM.size() + DIGITS + 1 + DIGITS + 4) return false;
    return has_shape(name.substr(0, STEM.size() + DIGITS), STEM, DIGITS, "") && name[STEM.size() + DIGITS] == '-' &&
           has_shape(name.substr(STEM.size() + DIGITS + 1), "", DIGITS, TEXT_END);
}

// The level whose step files a run writes: a level outside 0 to 3 stops the run at its first
// step, before any step file is written, as level 0 writes none.
int writing_level(int level) { return level >= 0 && level <= 3 ? level : 0; }

}  // namespace

std::string subbasin_monitor_name(int NB) {
    std::string name(SUBBASIN_MONITOR_STEM);
    fmt::put_im(name, NB, MONITOR_DIGITS, MONITOR_DIGITS);
    return name.append(TEXT_END);
}

std::string zone_table_name(int year, int month, int day, int hour, int minute) {
    std::string name(ZONE_TABLE_STEM);
    const int date[DATE_FIELDS] = {year, month, day, hour, minute};
    for (int v : date) fmt::put_im(name, v, DATE_FIELD_DIGITS, DATE_FIELD_DIGITS);
    return name.append(TEXT_END);
}

std::vector<std::string> step_file_names(int level, bool zone_mean_tables) {
    level = writing_level(level);
    std::vector<std::string> names;
    for (const LevelName& fixed : STEP_FILES)
        if (level >= fixed.level) names.emplace_back(fixed.name);
    if (level < ZONE_FILES_LEVEL) return names;
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        if (BASIN_SIM(NB) == 1) names.push_back(subbasin_monitor_name(NB));
    if (zone_mean_tables)
        for (std::string_view table : ZONE_MEAN_TABLE_NAMES) names.emplace_back(table);
    return names;
}

std::string output_path(std::string_view name) { return std::string(OUTPUT_FOLDER).append(name); }

std::string own_output_file(std::string_view name, int level) {
    for (const NamedFile& file : ALWAYS)
        if (name == file.name) return std::string(file.what);
    if (is_monthly_temperature_table(name)) return "the table of monthly mean temperatures";
    if (name.substr(0, TEMPORARY_PREFIX.size()) == TEMPORARY_PREFIX)
        return "a file written under a temporary name until it is whole";
    level = writing_level(level);
    bool step_file = false;
    for (const LevelName& fixed : STEP_FILES)
        if (level >= fixed.level && name == fixed.name) step_file = true;
    if (level >= ZONE_FILES_LEVEL)
        for (std::string_view table : ZONE_MEAN_TABLE_NAMES)
            if (name == table) step_file = true;
    // At level 3 one monitor file per simulated subbasin, and the zone tables of single steps
    // (year, month, day, hour and minute in four digits each).
    if (level >= ZONE_FILES_LEVEL && (has_shape(name, SUBBASIN_MONITOR_STEM, MONITOR_DIGITS, TEXT_END) ||
                                      has_shape(name, ZONE_TABLE_STEM, ZONE_TABLE_DIGITS, TEXT_END)))
        step_file = true;
    if (!step_file) return {};
    return "a result file of a model run at output level " + std::to_string(level);
}

}  // namespace talven
