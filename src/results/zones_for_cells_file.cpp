#include "results/zones_for_cells_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <string_view>
#include <vector>

#include "control/file_names.hpp"
#include "control/format.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/result_path.hpp"
#include "results/cell_index.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"

namespace talven {

namespace {

constexpr float SMALLEST_VALUE = 1.1920929E-7f;  // every table value is raised to at least this
constexpr std::size_t KEY_WIDTH = 50;            // characters of a line that the scan looks at

// A refusal on the way through the file; caught where the read began.
struct Refused {
    ZonesFileFault fault;
};

[[noreturn]] void refuse(long line, std::string what) { throw Refused{{line, std::move(what)}}; }

// A line as the key scan sees it: its first 50 characters without the leading characters that give
// no value (blanks, tabs, commas, carriage returns: is_key_line says why).
std::string left_adjusted(const std::string& raw) {
    const std::string cut = raw.substr(0, KEY_WIDTH);
    const std::size_t first = first_with_value(cut);
    return first == std::string::npos ? std::string() : cut.substr(first);
}

// The text without the characters that give no value at its end ("---," and "---" plus a carriage
// return of a CR CR LF line end are the line "---").
std::string_view without_trailing_no_value(std::string_view s) {
    while (!s.empty() && gives_no_value(s.back())) s.remove_suffix(1);
    return s;
}

// A raster header line as it is copied into every grid file: its first 50 characters without the
// blanks before them; a tab or a comma stays where it stands. A carriage return in it (of a CR CR LF
// line end, or inside the line) would end a line of the grid file, and stands as a blank.
std::string header_line_as_copied(const std::string& raw) {
    std::string line = raw.substr(0, KEY_WIDTH);
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line.substr(std::min(line.find_first_not_of(' '), line.size()));
}

// "1 row", "3 rows".
std::string count_of(long long n, const std::string& thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// The rule of is_key_line for a line as the key scan sees it (left_adjusted): the key word, and after
// it nothing but characters that give no value and NUL bytes; only "write_output:" needs no more
// than its first 13 characters, whatever follows it.
bool is_key(const std::string& line, std::string_view key) {
    if (key == "write_output:") return line.starts_with(key);
    std::string_view s = line;
    while (!s.empty() && (gives_no_value(s.back()) || s.back() == '\0')) s.remove_suffix(1);
    return s == key;
}

// What the reader could not take from a piece of a line ("; value 4: '1e39' is not ..."), or
// nothing when the piece simply ended.
std::string item_error_text(const FreeReader& reader) {
    if (reader.bad_item().empty()) return "";
    return "; value " + std::to_string(reader.items_read() + 1) + ": " + reader.item_error();
}

// One number in free form from a piece of a line; false when there is none (with what was
// wrong with the item found, if any, in `why`, and the item itself in `bad`).
template <class T>
bool read_number(std::string_view text, T& v, std::string* why = nullptr, std::string* bad = nullptr) {
    FreeReader reader;
    reader.open_text(text, "zones-for-cells line");
    T x{};
    if (reader.read({item(x)}) != ReadStatus::Ok) {
        if (why && !reader.bad_item().empty()) *why = "; " + reader.item_error();
        if (bad) *bad = reader.bad_item();
        return false;
    }
    v = x;
    return true;
}

// True when the first item of a piece of a line is quoted text: the reader keeps it as text, so
// that quoted digits ('3000000000') are no number, however they read without their quotes.
bool first_item_quoted(std::string_view text) {
    const std::size_t first = first_with_value(text);
    return first != std::string_view::npos && (text[first] == '\'' || text[first] == '"');
}

// One pass over the file: the key scan, the table after the last "---", and the bounds.
class ZonesScan {
public:
    ZonesScan(FreeReader& in, ZonesForCells& z) : in_(in), z_(z) {}

    // Number of the line being read or taken.
    long line() const { return working_line_; }

    void run() {
        // Zones of the basin: a table row must name one of them.
        zone_in_use_.assign(static_cast<std::size_t>(MAXZONE) + 1, 0);
        for (int NB = 1; NB <= NB_COUNT; ++NB)
            for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
                const int NZ = NZ_B(NB, IZ);
                if (NZ >= 1 && NZ <= MAXZONE && NZ <= ZONE_COUNT && !zone_in_use_[static_cast<std::size_t>(NZ)]) {
                    zone_in_use_[static_cast<std::size_t>(NZ)] = 1;
                    ++zones_;
                }
            }
        std::string raw;
        long file_end = 0;  // the line "file_end" (0: the file ended without it)
        while (next(raw)) {
            const long L = line_;
            const std::string key = left_adjusted(raw);
            if (is_key(key, "file_end")) {
                file_end = L;  // the end of the table, and of the read
                break;
            }
            take_row(L, raw);
            if (is_key(key, "write_output:")) {
                z_.write_output = int_value(L, "write_output:");
            } else if (is_key(key, "output_path:")) {
                // Taken whole, leading blanks included; what gives no value at its end is no part of
                // the folder's name. A path longer than its field is refused below, never cut.
                const std::string_view path = without_trailing_no_value(needed(L, 1, "output_path:"));
                z_.output_path = path;
                output_path_length_ = static_cast<long>(path.size());
                z_.output_path_line = L + 1;
            } else if (is_key(key, "nd_start:")) {
                z_.nd_start = int_value(L, "nd_start:");
            } else if (is_key(key, "nd_end:")) {
                z_.nd_end = int_value(L, "nd_end:");
            } else if (is_key(key, "raster_header:")) {
                read_raster_header(L);
            } else if (is_key(key, "---")) {
                // A later separator replaces an earlier one, and the table begins anew.
                dash_ = L;
                z_.table.clear();
                z_.table_line = L + 2;
                row_fault_ = {};
                grid_fault_ = {};
            }
        }
        if (in_.ends_empty()) refuse(0, "the file is empty");
        // Without "---" the scan ends at "file_end" or at the last line of the file: that line is named.
        if (dash_ == 0)
            refuse(file_end > 0 ? file_end : line_, std::string("the line \"---\" that ends the key section is missing ") +
                                                        (file_end > 0 ? "before \"file_end\"" : "up to the end of the file"));
        if (z_.write_output == 1) {
            // Named like the missing "---": at "file_end", or at the last line of the file.
            if (!z_.header_read)
                refuse(file_end > 0 ? file_end : line_,
                       std::string("grid files are to be written, but \"raster_header:\" is missing ") +
                           (file_end > 0 ? "before \"file_end\"" : "up to the end of the file"));
            // Each count of the raster header within the capacity of a grid: a grid of no cells
            // (no columns, or no rows) is taken, and writes no more lines than a grid may hold.
            if (z_.ncols > GRID_CELL_CAPACITY) refuse(z_.header_line + 1, count_beyond_capacity(z_.ncols, "columns"));
            if (z_.nrows > GRID_CELL_CAPACITY) refuse(z_.header_line + 2, count_beyond_capacity(z_.nrows, "rows"));
            if (output_path_length_ > static_cast<long>(Text50::length()))
                refuse(z_.output_path_line, "the output path has " + count_of(output_path_length_, "character") +
                                              ", more than the " + std::to_string(Text50::length()) +
                                              " that an output path may hold");
            // The folder "grid" under the prefix, where the grid folders lie, resolved as the grid
            // files are made (result_path.hpp): into output/ however the prefix is spelled, else
            // into the working folder, and out of neither, nor round a loop of links.
            const std::string prefix(z_.output_path.trimmed());
            const int way = result_folder_way(prefix + "grid");
            if (way == EINVAL)
                refuse(z_.output_path_line,
                       "the output path \"" + prefix +
                           "\" must be a relative folder inside the working folder, without a \"..\" part or a "
                           "link that leads out of it (out of output/ for a path into output/)");
            if (way != 0)
                refuse(z_.output_path_line, "the output path \"" + prefix + "\" cannot be used: " +
                                              way_fault_clause(prefix + "grid", way, true));
            // A grid folder below it that is a link out of that folder (output/grid/SWE -> /elsewhere),
            // or a loop of links, would stop the run at its first grid file.
            for (const std::string& folder : grid_folders(prefix)) {
                const int folder_way = result_folder_way(folder);
                if (folder_way != 0)
                    refuse(z_.output_path_line, "the grid folder \"" + folder + "\" cannot be used: " +
                                                  way_fault_clause(folder, folder_way, true));
            }
        }
        // The rows taken lie before the first row that could not be taken.
        finish_table();
        if (row_fault_.line > 0) throw Refused{row_fault_};
    }

private:
    // Table rows that the basin and the grid allow: one per zone and cell, within the capacity.
    long long table_bound() const {
        const long long cells = z_.header_read ? static_cast<long long>(z_.nrows) * z_.ncols : 1;
        return std::min<long long>(static_cast<long long>(zones_) * cells, CELL_TABLE_CAPACITY);
    }

    // The most lines the file may hold with what has been read so far (see the header).
    long long line_bound() const { return ZONES_FILE_OTHER_LINES + table_bound(); }

public:
    // The reader's refusal of a line it does not take: beyond the bound, the bound explained by
    // what has been read; else the reader's words of the fault.
    [[noreturn]] void refuse_line_not_taken(const FreeReader& r, LineFault fault) const {
        if (fault == LineFault::BeyondBound) refuse_beyond_bound(line_ + 1);
        FreeReader::FaultWords words = r.line_fault_words(fault);
        throw Refused{{words.line, std::move(words.what), true}};
    }

private:
    // Line `line` lies beyond the bound of what has been read before it.
    [[noreturn]] void refuse_beyond_bound(long line) const {
        const std::string zones = count_of(zones_, "zone");
        const std::string rows =
            table_bound() == CELL_TABLE_CAPACITY
                ? "a table of at most " + std::to_string(CELL_TABLE_CAPACITY) + " rows"
                : z_.header_read ? "one table row per zone of the basin (" + zones + ") and cell of the grid (" +
                                       std::to_string(z_.ncols) + " x " + std::to_string(z_.nrows) + " cells)"
                                 : "one table row per zone of the basin (" + zones + ")";
        const std::string holds =
            z_.header_read ? "of this basin and grid holds: " + std::to_string(ZONES_FILE_OTHER_LINES) +
                                 " lines of keys, header and comments, and " + rows
                           : "of this basin holds without a raster header: " + std::to_string(ZONES_FILE_OTHER_LINES) +
                                 " lines of keys and comments, and " + rows;
        refuse(line, "the file goes on beyond line " + std::to_string(line_bound()) +
                         ", the most a zones-for-cells file " + holds);
    }

    // The next line of the file; false at its end. The reader takes no line beyond the bound of
    // what has been read so far (the bound moves with the raster header), nor a line beyond its
    // line limit, nor blank lines without end: its refusal (refuse_line_not_taken) refuses the
    // file at that line.
    bool next(std::string& raw) {
        working_line_ = line_ + 1;
        in_.set_line_bound(static_cast<long>(line_bound()));
        if (!in_.read_line(raw)) {
            working_line_ = line_;
            return false;
        }
        ++line_;
        return true;
    }

    // The line `offset` lines after the key on line `key_line`, which the key needs.
    const std::string& needed(long key_line, int offset, std::string_view key) {
        if (!next(value_)) {
            refuse(key_line, "the file ends before the line" + std::string(offset > 1 ? "s" : "") + " that \"" +
                                 std::string(key) + "\" needs");
        }
        take_row(line_, value_);
        return value_;
    }

    std::int32_t int_value(long key_line, std::string_view key) {
        const std::string& text = needed(key_line, 1, key);
        std::int32_t v = 0;
        std::string bad;
        if (!read_number(text, v, nullptr, &bad)) {
            const char* what = first_item_quoted(text)             ? "quoted text, not a whole number"
                               : is_whole_number_out_of_range(bad) ? "not a whole number within the range of its value"
                                                                   : "not a whole number";
            refuse(key_line + 1, "the value of \"" + std::string(key) + "\" is " + what);
        }
        return v;
    }

    // The number of columns or rows of the grid on header line `line` (`what`: "columns",
    // "rows"), after the key word's 5 characters; a negative number counts as 0, before any product
    // is formed. A whole number beyond the 32-bit range is beyond the grid's capacity too, and is
    // refused in the capacity's words; quoted digits are text, no count at all.
    std::int32_t grid_size(long line, std::string_view piece, const char* what) {
        std::int32_t v = 0;
        std::string bad;
        if (read_number(piece, v, nullptr, &bad)) return std::max(v, 0);
        if (first_item_quoted(piece))
            refuse(line, std::string("the number of ") + what +
                             " after the first 5 characters is quoted text, not a whole number");
        if (!is_whole_number_out_of_range(bad))
            refuse(line, std::string("no number of ") + what + " after the first 5 characters");
        if (bad.front() == '-') return 0;
        refuse(line, count_beyond_capacity(bad, what));
    }

    // "the grid of 10000001 rows has more rows than the 10000000 that a grid may hold"
    static std::string count_beyond_capacity(const std::string& count, const char* what) {
        return "the grid of " + count + " " + what + " has more " + what + " than the " +
               std::to_string(GRID_CELL_CAPACITY) + " that a grid may hold";
    }
    static std::string count_beyond_capacity(std::int32_t count, const char* what) {
        return count_beyond_capacity(std::to_string(count), what);
    }

    // The seven header lines that follow "raster_header:" on line L: the grid size and the
    // no-data value. Lines 3, 4, 5 and 7 are not read, only copied into every grid file.
    void read_raster_header(long L) {
        std::array<Text50, 7> header;
        for (int h = 1; h <= 7; ++h)
            header[static_cast<std::size_t>(h - 1)] = header_line_as_copied(needed(L, h, "raster_header:"));
        auto piece = [&](int h, std::size_t first_char) {
            return header[static_cast<std::size_t>(h - 1)].padded().substr(first_char - 1);
        };
        float nodata = 0.0f;
        std::string why;
        if (!read_number(piece(6, 13), nodata, &why)) refuse(L + 6, "no no-data value after the first 12 characters" + why);
        const std::int32_t ncols = grid_size(L + 1, piece(1, 6), "columns");
        const std::int32_t nrows = grid_size(L + 2, piece(2, 6), "rows");
        const long long cells = static_cast<long long>(nrows) * ncols;
        if (cells > GRID_CELL_CAPACITY) {
            refuse(ncols > GRID_CELL_CAPACITY ? L + 1 : L + 2,
                   "the grid of " + count_of(ncols, "column") + " and " + count_of(nrows, "row") + " has " +
                       count_of(cells, "cell") + ", more than the " + std::to_string(GRID_CELL_CAPACITY) +
                       " that a grid may hold");
        }
        z_.header = header;
        z_.nodata = nodata;
        z_.ncols = ncols;
        z_.nrows = nrows;
        z_.header_line = L;
        z_.header_read = true;
    }

    // Line L as a row of the table when it lies after the title line of the last "---". The
    // first row that cannot be taken is kept as the fault of the table: a later "---" may still
    // begin another table. Its cell is checked when the grid is known, at the end of the read.
    void take_row(long L, const std::string& raw) {
        if (dash_ == 0 || L < dash_ + 2 || row_fault_.line > 0) return;
        // Where grids are written, the table ends at its first row that the grid writer cannot
        // take, as at one that cannot be read.
        if (z_.write_output == 1 && grid_fault_.line > 0) return;
        if (z_.rows() == CELL_TABLE_CAPACITY) {
            refuse(L, "the table has more rows than the " + std::to_string(CELL_TABLE_CAPACITY) +
                          " that a cell table may hold");
        }
        std::array<float, 4> v{0.0f, 0.0f, 0.0f, 0.0f};
        row_reader_.open_text(raw, "zones-for-cells line");
        // Four numbers, each as a 32-bit real holds it (a NaN, or an infinity for a number beyond
        // its range); text is no number.
        if (row_reader_.read_floats_as_stored(v.data(), 4) != ReadStatus::Ok) {
            row_fault_ = {L, "a table row needs four numbers: zone, grid row, grid column and weight" +
                                 item_error_text(row_reader_)};
            return;
        }
        // What only the grid writer cannot take, kept for the end of the read, where it refuses the
        // file if grids are written: a weight of 0 or below, and one that is not a number, is
        // raised to the smallest value like every value of the table (a cell whose rows all weigh
        // so holds the plain mean of its zones), but an infinite weight leaves the cell without a
        // mean, and a zone, row or column that is no finite number names no zone or cell; nor does
        // a zone that is not one of the basin.
        if (grid_fault_.line == 0) {
            const bool finite = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && !std::isinf(v[3]);
            const float zone = v[0];
            if (!finite) {
                // In the words of a plain read, which takes no such number; the row keeps its
                // values as stored.
                std::array<float, 4> plain{0.0f, 0.0f, 0.0f, 0.0f};
                row_reader_.open_text(raw, "zones-for-cells line");
                row_reader_.read_floats(plain.data(), 4);
                grid_fault_ = {L, "a table row needs four numbers: zone, grid row, grid column and weight" +
                                      item_error_text(row_reader_)};
            } else if (!(zone >= 1.0f && zone < static_cast<float>(ZONE_COUNT) + 1.0f &&
                         zone < static_cast<float>(MAXZONE) + 1.0f) ||
                       !zone_in_use_[static_cast<std::size_t>(static_cast<int>(zone))]) {
                grid_fault_ = {L, "\"" + raw + "\" names no zone of the basin"};
            }
            if (z_.write_output == 1 && grid_fault_.line > 0) return;
        }
        z_.table.push_back(v);
    }

    // Where grids are written, every row of the table names a zone of the basin and lies on the
    // grid that stands at the end of the read (the first that does not is refused at its line);
    // where they are not, the grid writer does not run and every row is taken. Then each value is
    // raised to at least SMALLEST_VALUE.
    void finish_table() {
        if (z_.write_output == 1) {
            long L = z_.table_line;
            for (const std::array<float, 4>& v : z_.table) {
                if (grid_fault_.line > 0 && L >= grid_fault_.line) break;
                if (z_.header_read && !cell_inside_grid(v[1], v[2], z_.nrows, z_.ncols))
                    refuse(L, cell_outside_grid_text(v[1], v[2], z_.nrows, z_.ncols));
                ++L;
            }
            if (grid_fault_.line > 0) throw Refused{grid_fault_};
        }
        for (std::array<float, 4>& v : z_.table)
            for (float& x : v) x = x > SMALLEST_VALUE ? x : SMALLEST_VALUE;
    }

    FreeReader& in_;
    ZonesForCells& z_;
    std::vector<char> zone_in_use_;
    int zones_ = 0;           // zones of the basin
    long line_ = 0;           // number of the last line read
    long working_line_ = 0;   // number of the line being read or taken
    long dash_ = 0;           // line of the last "---" (0: none yet)
    long output_path_length_ = 0;  // its characters, without what gives no value at its end
    ZonesFileFault row_fault_;  // first row of the current table that cannot be taken
    ZonesFileFault grid_fault_;  // first row of it that the grid writer cannot take
    std::string value_;       // the last line read for a key
    FreeReader row_reader_;   // reads the numbers of a table row
};

}  // namespace

bool is_key_line(std::string_view line, std::string_view key) {
    return is_key(left_adjusted(std::string(line)), key);
}

ZonesForCells zones_for_cells_from_settings() {
    ZonesForCells z;
    z.write_output = RASTER_FLAG;
    z.output_path = OUTPUT_PATH;
    z.nd_start = ND_START;
    z.nd_end = ND_END;
    return z;
}

bool read_zones_for_cells_file(FreeReader& in, ZonesForCells& z, ZonesFileFault& fault) {
    z.output_path_line = 0;
    z.header_read = false;
    z.table.clear();
    z.table_line = 0;
    ZonesScan scan(in, z);
    // A line not taken refuses the file at it, in the scan's terms; the refusal ends with the scan.
    struct ScanRefusal {
        FreeReader& in;
        ~ScanRefusal() { in.set_line_refusal(nullptr); }
    } scan_refusal{in};
    in.set_line_refusal([&scan](const FreeReader& r, LineFault fault) { scan.refuse_line_not_taken(r, fault); });
    try {
        scan.run();
    } catch (const Refused& r) {
        fault = r.fault;
        z.table.clear();
        return false;
    } catch (const std::bad_alloc&) {
        // A file within the capacities that this machine cannot hold (under a memory limit); the
        // rows read are given back, so that the refusal can be said.
        z.table.clear();
        fault = {scan.line(), "not enough memory to read the file up to this line"};
        return false;
    }
    return true;
}

std::string cell_outside_grid_text(float r, float c, int nrows, int ncols) {
    std::string text = "the cell at grid row ";
    fmt::put_shortest_float(text, r);
    text += ", column ";
    fmt::put_shortest_float(text, c);
    return text + " lies outside the grid of " + count_of(nrows, "row") + " and " + count_of(ncols, "column");
}

std::string zones_fault_text(const std::string& path, const ZonesFileFault& fault) {
    std::string text = "zones-for-cells file " + path;
    if (fault.line > 0) text += ", line " + std::to_string(fault.line);
    return text + ": " + fault.what;
}

}  // namespace talven
