#pragma once
// Reads a table of the guide in docs/: the Markdown table that follows a heading, row by row, so
// that a test can hold the guide's lists of keys and columns against the program's own.
//
// A table is read as Markdown reads it: a line indented by at most three blanks, split into cells at
// every `|` that is not escaped as `\|`; the `|` at the beginning and at the end of a line may be left
// out. A table begins at a line with a `|` whose next line is a separator line, and it ends at the
// first line that holds no `|` (an empty line included).
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace talven::testing {

struct GuideTable {
    bool found = false;                         // the heading and a table after it were found
    std::vector<std::string> header;            // the cells of the table's first line
    std::vector<std::vector<std::string>> rows; // the cells of every line below the separator line
};

// The line without the indentation Markdown allows before a block (up to three blanks), or an empty
// text for a line indented by four or more, which is a code block, not a table line.
inline std::string guide_table_unindented(const std::string& line) {
    const std::size_t blanks = line.find_first_not_of(' ');
    if (blanks == std::string::npos || blanks > 3) return std::string();
    return line.substr(blanks);
}

// Whether the line can be a line of a table: within the allowed indentation, it holds a `|`.
inline bool guide_table_line(const std::string& line) {
    return guide_table_unindented(line).find('|') != std::string::npos;
}

// The text with the blanks and tabs at either end removed.
inline std::string guide_table_trimmed(const std::string& text) {
    const std::size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const std::size_t b = text.find_last_not_of(" \t");
    return text.substr(a, b - a + 1);
}

// The cell texts of one table line "| a | `b` | c |" (or "a | `b` | c", with either outer `|` left
// out): trimmed, backticks removed, an escaped `\|` kept as `|` inside its cell.
inline std::vector<std::string> guide_table_cells(const std::string& line) {
    std::string text = guide_table_trimmed(guide_table_unindented(line));
    if (!text.empty() && text.front() == '|') text.erase(0, 1);
    if (!text.empty() && text.back() == '|' && !(text.size() >= 2 && text[text.size() - 2] == '\\'))
        text.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\\' && i + 1 < text.size() && text[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (ch == '|') {
            cells.push_back(guide_table_trimmed(cell));
            cell.clear();
        } else if (ch != '`') {
            cell += ch;
        }
    }
    cells.push_back(guide_table_trimmed(cell));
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

// The first table after the first line of `in` that equals `heading`. Its separator lines are no rows.
inline GuideTable guide_table(std::istream& in, const std::string& heading) {
    GuideTable t;
    std::string line;
    bool after_heading = false;
    while (!after_heading && std::getline(in, line)) after_heading = line == heading;
    if (!after_heading) return t;
    // The table's first line is a line with a `|` followed by a separator line.
    std::string previous;
    while (std::getline(in, line)) {
        if (!previous.empty() && guide_table_line(line) && guide_table_separator(guide_table_cells(line))) {
            t.found = true;
            t.header = guide_table_cells(previous);
            break;
        }
        previous = guide_table_line(line) ? line : std::string();
    }
    if (!t.found) return t;
    while (std::getline(in, line) && guide_table_line(line)) {
        std::vector<std::string> cells = guide_table_cells(line);
        if (guide_table_separator(cells)) continue;
        t.rows.push_back(std::move(cells));
    }
    return t;
}

inline GuideTable guide_table(const std::filesystem::path& file, const std::string& heading) {
    std::ifstream in(file);
    return guide_table(in, heading);
}

inline std::filesystem::path guide_file(const std::string& name) {
    return std::filesystem::path(TALVEN_SOURCE_DIR) / "docs" / name;
}

}  // namespace talven::testing
