// Reader of the zones-for-cells file. The file holds a key section ("write_output:",
// "output_path:", "nd_start:", "nd_end:", "raster_header:" with seven header lines), the line
// "---", a title line, the cell table (zone, grid row, grid column, weight per line) and
// "file_end" (or the end of the file). Every line is checked; a fault stops the program with
// error 20 and a message that names the file and the line.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"

namespace talven {

namespace {

constexpr float SMALLEST_VALUE = 1.1920929E-7f;  // every table value is raised to at least this
constexpr std::size_t KEY_WIDTH = 50;            // characters of a line that the scan looks at

std::string zones_path;  // "input/" + the file name, for messages

[[noreturn]] void refuse(long line_no, const std::string& what) {
    std::string text = "ERROR: zones-for-cells file " + zones_path;
    if (line_no > 0) text += ", line " + std::to_string(line_no);
    text += ": " + what;
    stop_with_error(20, {free_text(text), free_text("Press key to terminate")});
}

// A line as the key scan sees it: its first 50 characters without the leading blanks.
std::string left_adjusted(const std::string& raw) {
    const std::string cut = raw.substr(0, KEY_WIDTH);
    const std::size_t first = cut.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : cut.substr(first);
}

std::string_view without_trailing_blanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// What the reader could not take from a piece of a line ("; value 4: '1e39' is not ..."), or
// nothing when the piece simply ended.
std::string item_error_text(const FreeReader& reader) {
    if (reader.bad_item().empty()) return "";
    return "; value " + std::to_string(reader.items_read() + 1) + ": " + reader.item_error();
}

bool is_key(const std::string& line, std::string_view key) { return without_trailing_blanks(line) == key; }

// One number in free form from a piece of a line; false when there is none (with what was
// wrong with the item found, if any, in `why`).
template <class T>
bool read_number(std::string_view text, T& v, std::string* why = nullptr) {
    FreeReader reader;
    reader.open_text(text, zones_path);
    T x{};
    if (reader.read({item(x)}) != ReadStatus::Ok) {
        if (why && !reader.bad_item().empty()) *why = "; " + reader.item_error();
        return false;
    }
    v = x;
    return true;
}

struct ZonesFile {
    std::vector<std::string> lines;  // every line of the file, line L at index L - 1

    long count() const { return static_cast<long>(lines.size()); }
    // Line L, which the key on line `key_line` needs.
    const std::string& needed(long L, long key_line, std::string_view key) const {
        if (L > count())
            refuse(key_line, "the file ends before the line" + std::string(L - key_line > 1 ? "s" : "") +
                                 " that \"" + std::string(key) + "\" needs");
        return lines[static_cast<std::size_t>(L - 1)];
    }
    std::int32_t int_value(long L, std::string_view key) const {
        std::int32_t v = 0;
        if (!read_number(needed(L, L - 1, key), v))
            refuse(L, "the value of \"" + std::string(key) + "\" is not a whole number");
        return v;
    }
};

// The seven header lines that follow "raster_header:" on line L; sets the grid size and the
// no-data value and creates STATES_RASTER.
void read_raster_header(const ZonesFile& f, long L) {
    for (int h = 1; h <= 7; ++h) RASTER_HEADER(h) = left_adjusted(f.needed(L + h, L, "raster_header:"));
    auto piece = [](int h, std::size_t first_char) {
        const std::string_view line = RASTER_HEADER(h).padded();
        return line.substr(first_char - 1);
    };
    float nodata = 0.0f;
    std::int32_t ncols = 0, nrows = 0;
    std::string why;
    if (!read_number(piece(6, 13), nodata, &why)) refuse(L + 6, "no no-data value after the first 12 characters" + why);
    if (!read_number(piece(1, 6), ncols)) refuse(L + 1, "no number of columns after the first 5 characters");
    if (!read_number(piece(2, 6), nrows)) refuse(L + 2, "no number of rows after the first 5 characters");
    if (ncols < 1) refuse(L + 1, "the grid needs at least one column");
    if (nrows < 1) refuse(L + 2, "the grid needs at least one row");
    // The corner coordinates and the cell size are copied into every grid file: each must be a
    // finite number after its key word.
    // They are checked as the 32-bit reals of the grid's values.
    for (int h = 3; h <= 5; ++h) {
        std::string key;
        float value = 0.0f;
        FreeReader reader;
        reader.open_text(RASTER_HEADER(h).trimmed(), zones_path);
        if (reader.read({item(key), item(value)}) != ReadStatus::Ok || reader.items_read() != 2)
            refuse(L + h, "no finite number after the key word of the grid header line" + item_error_text(reader));
    }
    NODATA_VALUE = nodata;
    RASTER_NCOLS = ncols;
    RASTER_NROWS = nrows;
    const long long cells = static_cast<long long>(RASTER_NROWS) * RASTER_NCOLS;
    if (cells >= 0x7fffffffLL) refuse(L + 1, "the grid has too many cells");
    try {
        STATES_RASTER.allocate(Bounds{1, RASTER_NROWS}, Bounds{1, RASTER_NCOLS});
    } catch (const std::exception&) {
        refuse(L + 1, "not enough memory for a grid of this size");
    }
    RASTER_HEADER_READ = true;
}

// The grid prefix must lead to a folder inside the working folder (symbolic links resolved).
bool grid_folder_inside_working_folder() {
    const std::string base = std::string(OUTPUT_PATH.trimmed()) + "grid";
    if (!is_safe_relative_name(base)) return false;
    std::error_code ec;
    const std::filesystem::path work = std::filesystem::weakly_canonical(std::filesystem::current_path(ec), ec);
    if (ec) return false;
    const std::filesystem::path target = std::filesystem::weakly_canonical(work / base, ec);
    if (ec) return false;
    auto w = work.begin();
    auto t = target.begin();
    for (; w != work.end(); ++w, ++t)
        if (t == target.end() || *w != *t) return false;
    return true;
}

// Index of the table rows by cell, in table order (a counting sort keeps the order).
void index_cells(long n) {
    const int ncols = RASTER_NCOLS;
    const int ncells = RASTER_NROWS * ncols;
    std::vector<int> cell_of(static_cast<std::size_t>(n) + 1, 0);
    CELL_START.allocate(Bounds{1, ncells + 1});
    int covered = 0;
    for (long k = 1; k <= n; ++k) {
        const float r = CELLS_FOR_STATES(k, ROWS), c = CELLS_FOR_STATES(k, COLS);
        const int ri = static_cast<int>(r), ci = static_cast<int>(c);
        if (static_cast<float>(ri) != r || static_cast<float>(ci) != c) continue;  // not a whole cell
        const int id = (ri - 1) * ncols + ci;
        cell_of[static_cast<std::size_t>(k)] = id;
        CELL_START(id + 1) += 1;
        ++covered;
    }
    CELL_START(1) = 1;
    for (int id = 1; id <= ncells; ++id) CELL_START(id + 1) += CELL_START(id);
    CELL_TABLE_ROWS.allocate(Bounds{1, covered});
    std::vector<int> next(static_cast<std::size_t>(ncells) + 1, 0);
    for (int id = 1; id <= ncells; ++id) next[static_cast<std::size_t>(id)] = CELL_START(id);
    for (long k = 1; k <= n; ++k) {
        const int id = cell_of[static_cast<std::size_t>(k)];
        if (id == 0) continue;
        CELL_TABLE_ROWS(next[static_cast<std::size_t>(id)]++) = static_cast<int>(k);
    }
}

}  // namespace

void read_zones_for_cells() {
    const std::string name(ZONES_FILE.trimmed());
    zones_path = "input/" + name;
    if (!is_safe_relative_name(name))
        refuse(0, "the file name must be a relative name inside input/ without \"..\"");

    ZonesFile f;
    {
        FreeReader reader;
        if (!reader.open(zones_path)) {
            // The file is named with the setting that names it; a folder is called a folder.
            const OpenFailure& why = reader.open_failure();
            const std::string what = free_text("ERROR: the zones-for-cells file \"", zones_path,
                                               "\" named by WRITERASTERS in \"defaults.txt\" ", why);
            if (why.missing())
                stop_with_error(20, {free_text(ZONES_FILE.padded(), " file does not exist"), what,
                                     free_text("Press key to terminate")});
            stop_with_error(20, {what, free_text("Press key to terminate")});
        }
        std::string line;
        while (reader.read_line(line)) f.lines.push_back(line);
    }

    // Key scan: L is the number of the line being looked at.
    RASTER_HEADER_READ = false;
    long L = 1, dash = 0;
    while (L <= f.count()) {
        const std::string key = left_adjusted(f.lines[static_cast<std::size_t>(L - 1)]);
        if (is_key(key, "file_end")) break;
        if (key.starts_with("write_output:")) {
            RASTER_FLAG = f.int_value(L + 1, "write_output:");
            L += 2;
        } else if (is_key(key, "output_path:")) {
            OUTPUT_PATH = std::string_view(f.needed(L + 1, L, "output_path:")).substr(0, Text50::length());
            L += 2;
        } else if (is_key(key, "nd_start:")) {
            ND_START = f.int_value(L + 1, "nd_start:");
            L += 2;
        } else if (is_key(key, "nd_end:")) {
            ND_END = f.int_value(L + 1, "nd_end:");
            L += 2;
        } else if (is_key(key, "raster_header:")) {
            read_raster_header(f, L);
            L += 8;
        } else {
            if (is_key(key, "---")) dash = L;
            L += 1;
        }
    }
    // L is now the "file_end" line, or the number of lines plus 1.
    if (dash == 0) refuse(0, "the line \"---\" that ends the key section is missing");
    const long n = L - dash - 2 > 0 ? L - dash - 2 : 0;

    if (RASTER_FLAG == 1) {
        if (!RASTER_HEADER_READ) refuse(0, "grid files are to be written, but \"raster_header:\" is missing");
        if (!grid_folder_inside_working_folder())
            refuse(0, "the output path \"" + std::string(OUTPUT_PATH.trimmed()) +
                          "\" must be a relative folder inside the working folder");
    }

    // Zones of the basin: a table row must name one of them.
    std::vector<char> zone_in_use(static_cast<std::size_t>(MAXZONE) + 1, 0);
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            if (NZ >= 1 && NZ <= MAXZONE) zone_in_use[static_cast<std::size_t>(NZ)] = 1;
        }

    CELLS_FOR_STATES.allocate(Bounds{1, static_cast<int>(n)}, Bounds{1, 4});
    COMPUTATION_MASK.allocate(Bounds{1, static_cast<int>(n)});
    for (long k = 1; k <= n; ++k) {
        const long line_no = dash + 1 + k;
        const std::string& raw = f.lines[static_cast<std::size_t>(line_no - 1)];
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        FreeReader reader;
        reader.open_text(raw, zones_path);
        if (reader.read_floats(v, 4) != ReadStatus::Ok)
            refuse(line_no, "a table row needs four numbers: zone, grid row, grid column and weight" +
                                item_error_text(reader));
        if (!(v[3] > 0.0f)) refuse(line_no, "the weight of \"" + raw + "\" must be above 0");
        for (int col = 1; col <= 4; ++col) {
            const float x = v[col - 1];
            CELLS_FOR_STATES(k, col) = x > SMALLEST_VALUE ? x : SMALLEST_VALUE;
        }
        const float zone = CELLS_FOR_STATES(k, NZS);
        if (!(zone >= 1.0f && zone < static_cast<float>(ZONE_COUNT) + 1.0f) ||
            !zone_in_use[static_cast<std::size_t>(static_cast<int>(zone))])
            refuse(line_no, "\"" + raw + "\" names no zone of the basin");
        if (RASTER_HEADER_READ) {
            const float r = CELLS_FOR_STATES(k, ROWS), c = CELLS_FOR_STATES(k, COLS);
            if (!(r >= 1.0f && r <= static_cast<float>(RASTER_NROWS) && c >= 1.0f &&
                  c <= static_cast<float>(RASTER_NCOLS)))
                refuse(line_no, "the cell of \"" + raw + "\" lies outside the grid of " +
                                    std::to_string(RASTER_NROWS) + " rows and " + std::to_string(RASTER_NCOLS) +
                                    " columns");
        }
    }
    if (RASTER_HEADER_READ) index_cells(n);
}

}  // namespace talven
