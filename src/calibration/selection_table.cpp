#include "calibration/selection_table.hpp"

#include <cstdint>
#include <string_view>

#include "control/format.hpp"
#include "control/free_reader.hpp"

namespace talven {

namespace {

// Characters of a line that are read; a line of this length holds at most half as many values.
constexpr std::size_t LINE_LENGTH = 5000;
constexpr int MOST_COLUMNS = static_cast<int>(LINE_LENGTH / 2);
constexpr std::size_t NAME_LENGTH = 50;

std::string short_columns_text(const std::string& path, long line, int K) {
    std::string text = "ERROR: line ";
    fmt::put_i_min(text, line);
    text += " of " + path + " has fewer than ";
    fmt::put_i_min(text, K);
    text += " columns!";
    return text;
}

std::string not_whole_numbers_text(const std::string& path, long line, int K) {
    std::string text = "ERROR: line ";
    fmt::put_i_min(text, line);
    text += " of " + path + ": columns 1 to ";
    fmt::put_i_min(text, K);
    text += " must hold whole numbers!";
    return text;
}

void refuse(SelectionTable& table, std::string message) {
    table.refused = true;
    table.refusal = std::move(message);
    table.rows.clear();
}

}  // namespace

SelectionTable read_selection_table(const std::string& name, int K) {
    SelectionTable table;
    const std::string path = "input/" + name;
    FreeReader file;
    if (!file.open(path)) {
        refuse(table, "ERROR: could not read " + path + ": it " + file.open_failure().text() + "!");
        return table;
    }
    std::string line;
    if (!file.read_line(line) || file.ends_empty()) return table;  // an empty file: nothing selected
    if (K > MOST_COLUMNS) {
        refuse(table, short_columns_text(path, 1, K));
        return table;
    }

    // Header: the first K names; the K-th names the selector.
    std::vector<std::string> names(static_cast<std::size_t>(K));
    std::vector<FreeItem> name_items;
    for (std::string& n : names) name_items.push_back(item(n));
    FreeReader header;
    header.open_text(std::string_view(line).substr(0, LINE_LENGTH), path);
    header.read(name_items);
    if (header.items_read() < K) {
        refuse(table, short_columns_text(path, 1, K));
        return table;
    }
    table.has_header = true;
    table.column_name = names.back().substr(0, NAME_LENGTH);

    // Rows: NB, IZ, ..., the selector in column K.
    std::vector<std::int32_t> values(static_cast<std::size_t>(K));
    std::vector<FreeItem> value_items;
    for (std::int32_t& v : values) value_items.push_back(item(v));
    while (file.read_line(line)) {
        const long line_number = file.line_number();
        FreeReader row;
        row.open_text(std::string_view(line).substr(0, LINE_LENGTH), path);
        const ReadStatus status = row.read(value_items);
        if (row.items_read() == 0 && status != ReadStatus::BadItem) break;  // an empty line ends the table
        if (status == ReadStatus::BadItem) {
            refuse(table, not_whole_numbers_text(path, line_number, K));
            return table;
        }
        if (row.items_read() < K) {
            refuse(table, short_columns_text(path, line_number, K));
            return table;
        }
        table.rows.push_back({line_number, values[0], values[1], values.back()});
    }
    return table;
}

}  // namespace talven
