#pragma once
// The names under output/ of the files that the program writes by itself, whatever result-file
// names the user gives: the copies made at start, the files of a model run at the chosen output
// level, and the files of a calibration. Every writer takes its name from here, and so does the
// check of the names the user gives: a result file, monitor file or parameter file named by the
// user under one of these names would replace that file or be replaced by it.
#include <string>
#include <string_view>
#include <vector>

#include "control/input_file_names.hpp"

namespace talven {

// The files written whole at the end of a run are made under this prefix and their name, beside
// them, and renamed into place when whole; no other file is written under a name of this shape.
inline constexpr std::string_view TEMPORARY_PREFIX = ".talven-new.";

// Written at start and by every run, whatever the output level.
inline constexpr std::string_view PARAMETER_COPY_NAME = "parameters.txt";
inline constexpr std::string_view TOPOLOGY_NAME = "topology.txt";
// STATE_FILE_NAME (input_file_names.hpp): the state file, also read from input/.
inline constexpr std::string_view RUNOFF_BINARY_NAME = "TALVEN.runoffB";
inline constexpr std::string_view GROUNDWATER_REPORT_NAME = "errorfile.txt";
// Written by a calibration.
inline constexpr std::string_view PARETO_NAME = "Pareto.txt";
inline constexpr std::string_view SCE_REPORT_NAME = "sceout.txt";
inline constexpr std::string_view MONTECARLO_FOLDER_NAME = "res";
// Output level 1 and above: precipitation and the two inflow series of every subbasin, as text
// and as binary files.
inline constexpr std::string_view PREC_NAME = "TALVEN.prec";
inline constexpr std::string_view PLUS_NAME = "TALVEN.plus";
inline constexpr std::string_view PLUS1_NAME = "TALVEN.plus1";
inline constexpr std::string_view PRECB_NAME = "TALVEN.precB";
inline constexpr std::string_view PLUSB_NAME = "TALVEN.plusB";
inline constexpr std::string_view PLUS1B_NAME = "TALVEN.plus1B";
// Output level 2 and above.
inline constexpr std::string_view RUNOFF_DEPTH_BINARY_NAME = "TalReg_mm.runoffB";
inline constexpr std::string_view MET_NAME = "var_MET.txt";
inline constexpr std::string_view GLACIER_NAME = "var_glac.txt";
inline constexpr std::string_view MONTHLY_VARIABLES_NAME = "monthly_variables.txt";
// Output level 3.
inline constexpr std::string_view RUNOFF_DEPTH_TEXT_NAME = "rundepth.txt";
inline constexpr std::string_view BASIN_MONITOR_NAME = "monitor.txt";
inline constexpr std::string_view ANNUAL_MEANS_NAME = "long-term_annual_means.txt";
inline constexpr std::string_view SEASONAL_MEANS_NAME = "long-term_seasonal_means.txt";
// The zone-mean tables of the year, the twelve months and the four seasons.
inline constexpr std::string_view ZONE_MEAN_TABLE_NAMES[17] = {
        "00_avg_Year.txt",   "01_avg_Jan.txt",    "02_avg_Feb.txt",    "03_avg_Mar.txt",   "04_avg_Apr.txt",
        "05_avg_May.txt",    "06_avg_Jun.txt",    "07_avg_Jul.txt",    "08_avg_Aug.txt",   "09_avg_Sep.txt",
        "10_avg_Oct.txt",    "11_avg_Nov.txt",    "12_avg_Dec.txt",    "13_avg_Winter.txt", "14_avg_Spring.txt",
        "15_avg_Summer.txt", "16_avg_Fall.txt"};
// Names made of a stem, a number and ".txt": one monitor file per simulated subbasin (the subbasin
// in four digits), the zone tables of single steps (year, month, day, hour and minute in four
// digits each) and the table of monthly mean temperatures of the period (first year and month,
// '-', last year and month).
inline constexpr std::string_view SUBBASIN_MONITOR_STEM = "monitor_sb";
inline constexpr std::string_view ZONE_TABLE_STEM = "output_";
inline constexpr std::string_view MONTHLY_TEMPERATURE_STEM = "TMMON_calc_";

// The name of the monitor file of subbasin NB: "monitor_sb0003.txt".
std::string subbasin_monitor_name(int NB);

// The name of the zone table of the step dated year, month, day, hour and minute, each in four
// digits: "output_20010003001500060000.txt" (a field beyond four digits is four asterisks).
std::string zone_table_name(int year, int month, int day, int hour, int minute);

// The names of the step files of a model run at output level `level` (OUTPUTTYPE): the fixed names
// of the level and, at level 3, the monitor file of every simulated subbasin and, when
// `zone_mean_tables` (OUTCONTROL 1 or more), the zone-mean tables.
std::vector<std::string> step_file_names(int level, bool zone_mean_tables);

// The folder of the result files, beside input/ in the working folder: the prefix of a result path,
// and the folder's own name.
inline constexpr std::string_view OUTPUT_FOLDER = "output/";
inline constexpr std::string_view OUTPUT_FOLDER_NAME = OUTPUT_FOLDER.substr(0, OUTPUT_FOLDER.size() - 1);

// "output/<name>".
std::string output_path(std::string_view name);

// The folder of the zone tables of every step (OUTCONTROL 1), in the working folder.
inline constexpr std::string_view STEP_ZONE_TABLE_FOLDER = "pln/output/";

// What the program itself writes as output/<name> when the output level is `level` (OUTPUTTYPE;
// the zone-mean tables of the output-tables run included at level 3), as a few words for a
// message ("the state file"); empty when it writes nothing under that name.
std::string own_output_file(std::string_view name, int level);

}  // namespace talven
