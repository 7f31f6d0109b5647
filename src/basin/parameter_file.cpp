#include "basin/parameter_file.hpp"

#include <cerrno>
#include <filesystem>
#include <string>

#include "basin/parameter_rows.hpp"
#include "basin/parameter_scan.hpp"
#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/format.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/read_again.hpp"
#include "control/spacing_lines.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

constexpr std::size_t COPY_LINE_LENGTH = 5000;

// Each of the three reads of the file (rows counted, stored, copied) takes at most the capacity
// of lines without a value; the count refuses them in the first.
void open_parameter_file(FreeReader& file, const std::string& path) {
    file.set_no_value_bound(PARAMETER_FILE_LINES_WITHOUT_VALUE,
                            "the parameter file may hold (each would become a line of 5000 characters in " +
                                output_path(PARAMETER_COPY_NAME) + ")");
    if (!file.open(path)) stop_with_message("ERROR: cannot open the parameter file \"" + path + "\": it " + file.open_failure().text());
}

// "output/parameters.txt": every line of the parameter file, cut or filled to 5000 characters.
void copy_parameter_file(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_directory(OUTPUT_FOLDER, ec))
        stop_with_error(ErrorNumber::OutputFolderMissing, {"", free_text("ERROR: output folder does not exist!")});
    FreeReader file;
    open_parameter_file(file, path);
    OutputFile copy;
    const std::string copy_path = output_path(PARAMETER_COPY_NAME);
    if (!copy.open(copy_path, false, stop_on_write_failure, Placement::Whole)) stop_with_message("ERROR: cannot create \"" + copy_path + "\"" + refusal_reason(errno));
    std::string line;
    std::string padded;
    while (file.read_line(line)) {
        padded.clear();
        fmt::put_a(padded, line, static_cast<int>(COPY_LINE_LENGTH));
        copy.line(padded);
    }
    copy.close();
}

// Area of every subbasin: the sum of its zone areas in zone order, 0 for a subbasin without zones.
void sum_subbasin_areas() {
    for (int NB = 1; NB <= MAXNB; ++NB) {
        float area = 0.0f;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) area = area + DFZON_B(NZ_B(NB, IZ));
        EZFL_B(NB) = area;
    }
}

}  // namespace

void read_parameter_file() {
    TMMON_SOURCE = 0;
    write_blank_lines(3);
    free_line("%%%%%%%%%%%%%%% read parameters %%%%%%%%%%%%%%%");
    const std::string path = input_path(PARAFILE.str());
    // The file is read three times: its rows are counted, then stored, then copied to output/.
    const std::string refusal = read_again_refusal(
        path, {"ERROR: the parameter file ", "",
               "the program reads it more than once (its rows are counted before they are stored)"});
    if (!refusal.empty()) stop_with_message(refusal);

    ParameterScan scan;
    {
        FreeReader file;
        // A line the reader does not take (blank lines without end, a line far too long) is
        // refused by the scan as the file's fault. The later reads take the lines that the scan
        // took.
        refuse_lines_not_taken(file, scan);
        open_parameter_file(file, path);
        read_parameter_header(file, scan);
        allocate_zone_parameter_arrays();
        scan_parameter_rows(file, scan);
        ZONE_COUNT = scan.rows;
        check_zone_table(scan);
    }

    FreeReader file;
    open_parameter_file(file, path);
    console_line(" loading parameters...");
    std::string skipped;
    file.read_line(skipped);
    file.read_line(skipped);
    // Every column name must be a known one; the stop comes on the main thread, before any row
    // is stored.
    for (int k = 1; k <= PARAM_COLUMNS; ++k) {
        if (scan.column_entry[static_cast<std::size_t>(k - 1)] < 0) {
            free_line("ERROR: Invalid parameter name!");
            free_line("name = ", COLUMN_NAMES(k).padded());
            wait_for_enter();
            stop_program(1);
        }
    }
    if (!parse_parameter_rows(scan.nb_column, scan.iz_column, file, ZONE_COUNT, scan.column_entry))
        refuse_parameter_file({parameter_row_text(scan, 0), "the file changed while it was read"});
    file.close();

    copy_parameter_file(path);
    sum_subbasin_areas();
}

}  // namespace talven
