/*
 * Asks for a file name, then writes the title line, the column-name line and one row per zone.
 * Each column name is resolved to a column-table entry once, and every value is read from the
 * model arrays through parameter_value.
 */
#include "basin/parameter_writer.hpp"

#include <cerrno>
#include <string>

#include "basin/parameter_columns.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/result_name_question.hpp"
#include "control/stop.hpp"
#include "control/time_stamp.hpp"

namespace talven {

namespace {

// Write-failure handler passed to OutputFile::open; it adds the reason for the current errno and
// never returns.
[[noreturn]] void stop_writing_parameter_file(const std::string& path) {
    stop_with_message("ERROR: cannot write the parameter file \"" + path + "\"" + refusal_reason(errno));
}

Text50 ask_file_name() {
    for (;;) {
        console_prompt("         name of new parameter file: ");
        bool cut_at_slash = false;
        const std::string name = read_name_answer(cut_at_slash);
        const NameAnswer answer = ask_result_file_use(name, NamedResult::Saved, cut_at_slash);
        // Only a Write answer leaves the loop; every other answer asks for the name again.
        if (answer == NameAnswer::Write) return Text50(name);
        // A name that cannot be used has had its own message from the name check.
        if (answer == NameAnswer::AnotherName) free_line("parameter file already exists, please change name");
    }
}

std::string title_line() {
    std::string line;
    // A project text starting with "[none]" gives a fixed title; otherwise the padded text and one
    // space come first, and the time stamp follows in both cases.
    if (PROJECTINFO.padded().substr(0, 6) == "[none]") {
        line = "TALVEN parameter file ";
    } else {
        line = PROJECTINFO.padded();
        line += ' ';
    }
    put_time_stamp(line, ' ');
    return line;
}

std::string names_line() {
    std::string line;
    // Names are written trimmed, each followed by one space, so the line ends in a space.
    for (int k = 1; k <= PARAM_COLUMNS; ++k) {
        line += COLUMN_NAMES(k).trimmed();
        line += ' ';
    }
    return line;
}

void append_row(std::string& line, const std::array<int, PARAM_COLUMNS>& entry, int NB, int IZ) {
    const auto& table = parameter_column_table();
    const int NZ = NZ_B(NB, IZ);
    for (int k = 0; k < PARAM_COLUMNS; ++k) {
        const int e = entry[static_cast<std::size_t>(k)];
        if (e < 0) {
            // Only a file that was never read can have a name without a column.
            line += "0.0000 ";
            continue;
        }
        const ParameterColumn& c = table[static_cast<std::size_t>(e)];
        const double v = parameter_value(c, NB, IZ, NZ);
        // Float and Double columns get 4 decimals; any other rule is cut to a whole number by the
        // cast, so 2.7 is written as 2 and -2.7 as -2.
        if (c.rule == ColumnRule::Float || c.rule == ColumnRule::Double)
            fmt::put_f_min(line, v, 4);
        else
            fmt::put_i_min(line, static_cast<long long>(v));
        line += ' ';
    }
}

}  // namespace

void write_parameter_file() {
    const Text50 name = ask_file_name();
    free_line("save parameter values in file...");
    get_date_time_values(DATE_VALUES);

    const std::string path = output_path(name.str());
    OutputFile out;
    if (!out.open(path, false, stop_writing_parameter_file, Placement::Whole))
        stop_with_message("ERROR: cannot create the parameter file \"" + path + "\"" + refusal_reason(errno));
    out.line(title_line());
    out.line(names_line());
    std::array<int, PARAM_COLUMNS> entry{};
    // Matching each name once here spares a lookup per row; a negative entry makes append_row
    // write 0.0000 in that column.
    for (int k = 1; k <= PARAM_COLUMNS; ++k) entry[static_cast<std::size_t>(k - 1)] = match_parameter_column(COLUMN_NAMES(k));
    std::string line;
    // One line per (NB, IZ), subbasins in increasing number and zones within each in increasing
    // number.
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            line.clear();
            append_row(line, entry, NB, IZ);
            out.line(line);
        }
    }
    out.close();
}

}  // namespace talven
