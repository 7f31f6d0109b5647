#pragma once
// Reads a table of the guide in docs/: the Markdown table that follows a heading, row by row, so
// that a test can hold the guide's lists of keys and columns against the program's own.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace talven::testing {

struct GuideTable {
    bool found = false;                         // the heading and a table after it were found
    std::vector<std::string> header;            // the cells of the table's first line
    std::vector<std::vector<std::string>> rows; // the cells of every line below the separator line
};

// The cell texts of one table line "| a | `b` | c |": trimmed, backticks removed.
inline std::vector<std::string> guide_table_cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = line.find('|');
    while (start != std::string::npos) {
        const std::size_t end = line.find('|', start + 1);
        if (end == std::string::npos) break;
        std::string cell;
        for (char ch : line.substr(start + 1, end - start - 1))
            if (ch != '`') cell += ch;
        const std::size_t a = cell.find_first_not_of(' ');
        const std::size_t b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? std::string() : cell.substr(a, b - a + 1));
        start = end;
    }
    return cells;
}

// Whether the cells are those of a table's separator line, as Markdown writes it: every cell dashes,
// with a colon at either end for the alignment ("---", " --- ", ":---", "---:", ":---:").
inline bool guide_table_separator(const std::vector<std::string>& cells) {
    if (cells.empty()) return false;
    for (const std::string& cell : cells) {
        std::string dashes = cell;
        if (!dashes.empty() && dashes.front() == ':') dashes.erase(0, 1);
        if (!dashes.empty() && dashes.back() == ':') dashes.pop_back();
        if (dashes.empty() || dashes.find_first_not_of('-') != std::string::npos) return false;
    }
    return true;
}

// The first table after the first line of `file` that equals `heading`; the table is the run of
// lines beginning with "|" that comes first after it. Its separator lines are no rows.
inline GuideTable guide_table(const std::filesystem::path& file, const std::string& heading) {
    GuideTable t;
    std::ifstream in(file);
    std::string line;
    bool after_heading = false;
    bool in_table = false;
    while (std::getline(in, line)) {
        if (!after_heading) {
            after_heading = line == heading;
            continue;
        }
        const bool table_line = !line.empty() && line[0] == '|';
        if (!table_line) {
            if (in_table) break;
            continue;
        }
        if (!in_table) {
            in_table = true;
            t.found = true;
            t.header = guide_table_cells(line);
            continue;
        }
        std::vector<std::string> cells = guide_table_cells(line);
        if (guide_table_separator(cells)) continue;
        t.rows.push_back(std::move(cells));
    }
    return t;
}

inline std::filesystem::path guide_file(const std::string& name) {
    return std::filesystem::path(TALVEN_SOURCE_DIR) / "docs" / name;
}

}  // namespace talven::testing
