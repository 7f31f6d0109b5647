#include "calibration/selection_table.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "control/format.hpp"
#include "control/input_file_names.hpp"

namespace talven {

namespace {

// Characters of a line that are read; a line of this length holds at most half as many values.
constexpr std::size_t LINE_LENGTH = 5000;
constexpr int MOST_COLUMNS = static_cast<int>(LINE_LENGTH / 2);
constexpr std::size_t NAME_LENGTH = 50;

std::string line_text(const std::string& path, long line) {
    std::string text = "ERROR: line ";
    fmt::put_i_min(text, line);
    return text + " of " + path;
}

std::string not_whole_numbers_text(const std::string& path, long line, int K) {
    std::string text = line_text(path, line) + ": columns 1 to ";
    fmt::put_i_min(text, K);
    return text + " must hold whole numbers!";
}

std::string cut_value_text(const std::string& path, long line, int column) {
    std::string text = line_text(path, line) + ": the value in column ";
    fmt::put_i_min(text, column);
    text += " is cut by the line length of ";
    fmt::put_i_min(text, static_cast<long>(LINE_LENGTH));
    return text + " characters!";
}

// A character that a value goes on over: one that gives a value (gives_no_value), and no slash.
bool inside_value(char c) { return !gives_no_value(c) && c != '/'; }

// The part of a row that is read: its first LINE_LENGTH characters, less the value that the
// LINE_LENGTH-th character cuts (one that goes on at the next character), if any; `cut` tells
// whether such a value was left out.
std::string_view part_read(std::string_view line, bool& cut) {
    cut = line.size() > LINE_LENGTH && inside_value(line[LINE_LENGTH - 1]) && inside_value(line[LINE_LENGTH]);
    std::size_t end = std::min(line.size(), LINE_LENGTH);
    if (cut)
        while (end > 0 && inside_value(line[end - 1])) --end;
    return line.substr(0, end);
}

}  // namespace

SelectionTableReader::SelectionTableReader(const std::string& name, int K) : path_(input_path(name)), K_(K) {
    // A line the reader does not take (blank lines without end, a line far too long) refuses the
    // table, and the menu is shown again.
    file_.set_line_refusal([this](const FreeReader& r, LineFault fault) { refuse(r.line_fault_text(fault)); });
    if (!file_.open(path_)) {
        refuse("ERROR: could not read " + path_ + ": it " + file_.open_failure().text() + "!");
        return;
    }
    file_.bound_lines_unless_regular_file(SELECTION_TABLE_LINES, "a parameter selection table holds");
    std::string line;
    const bool empty = !file_.read_line(line) || file_.ends_empty();
    if (refused_) return;
    if (empty) {  // an empty file: nothing selected
        ended_ = true;
        return;
    }
    // A header of fewer than K names selects nothing. The part of a line that is read cannot
    // hold more than MOST_COLUMNS of them, so a larger K is such a header whatever the line
    // holds; it is known so before anything is set aside for K names.
    if (K_ > MOST_COLUMNS) {
        ended_ = true;
        return;
    }
    // Header: the first K names; the K-th names the selector.
    std::vector<std::string> names(static_cast<std::size_t>(K_));
    std::vector<FreeItem> name_items;
    for (std::string& n : names) name_items.push_back(item(n));
    FreeReader header;
    header.open_text(std::string_view(line).substr(0, LINE_LENGTH), path_);
    header.read(name_items);
    if (header.items_read() < K_) {
        ended_ = true;
        return;
    }
    has_header_ = true;
    column_name_ = names.back().substr(0, NAME_LENGTH);
    values_.resize(static_cast<std::size_t>(K_));
    for (std::int32_t& v : values_) value_items_.push_back(item(v));
}

bool SelectionTableReader::next_row(SelectionRow& row) {
    if (refused_ || ended_) return false;
    std::string line;
    if (!file_.read_line(line)) {
        if (!refused_) ended_ = true;
        return false;
    }
    const long line_number = file_.line_number();
    // The columns up to the selector are read from the part of the line before a value that the
    // line length cuts; when they run into that value, it is one of them, and the row is refused
    // rather than read with a shortened value. A cut value after the selector is not read.
    bool cut = false;
    FreeReader text;
    text.open_text(part_read(line, cut), path_);
    const ReadStatus status = text.read(value_items_);
    if (cut && status == ReadStatus::EndOfInput) {
        refuse(cut_value_text(path_, line_number, text.items_read() + 1));
        return false;
    }
    if (status == ReadStatus::BadItem) {
        refuse(not_whole_numbers_text(path_, line_number, K_));
        return false;
    }
    // A line of fewer than K values (an empty line too) ends the table; later lines are not read.
    if (text.items_read() < K_) {
        ended_ = true;
        return false;
    }
    row = {line_number, values_[0], values_[1], values_.back()};
    return true;
}

void SelectionTableReader::refuse(std::string message) {
    refused_ = true;
    refusal_ = std::move(message);
    // Within the reader's own refusal (a line it does not take) the file is not closed in the
    // middle of the reader's read: it stays open until this table reader goes, and no row is read
    // from it after the refusal.
    if (file_.line_fault() == LineFault::None) file_.close();
}

}  // namespace talven
