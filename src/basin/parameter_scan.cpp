/*
 * Checks the parameter file before any of it is stored, and stops the program at the first fault
 * with a message naming the file, the zone row and its line. read_parameter_header reads the title
 * and the column-name line, finds the NB_, IZ_ and NZ_ columns, and maps each file column to a
 * table position. scan_parameter_rows then reads every zone row. It checks keys, duplicates,
 * conversions, ranges, soil room and area, and it fills the ParameterScan, NZ_B, NB_COUNT and
 * IZONE_B. check_zone_table runs last, because its checks need all rows: the deferred per-subbasin
 * ranges, numbering without gaps, link targets and link cycles.
 */
#include "basin/parameter_scan.hpp"

#include <vector>

#include "basin/soil_room.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

std::string number_text(double v) {
    std::string s;
    fmt::put_shortest(s, v);
    return s;
}

std::string int_text(long long v) {
    std::string s;
    fmt::put_i_min(s, v);
    return s;
}

// Position (0-based) of a known name in the column table.
int table_position(std::string_view name) {
    const auto& table = parameter_column_table();
    for (int k = 0; k < KNOWN_COLUMNS; ++k)
        if (table[static_cast<std::size_t>(k)].name == name) return k;
    return -1;
}

// The last column (0-based) of the file that holds the known name at table position `entry`; -1 if none.
int last_column_of(const ParameterScan& scan, int entry) {
    int found = -1;
    for (int k = 0; k < KNOWN_COLUMNS; ++k)
        if (scan.column_entry[static_cast<std::size_t>(k)] == entry) found = k;
    return found;
}

// A key value must be a whole number from lo to hi after its fraction is dropped.
bool key_in_range(double v, int lo, int hi) { return v >= lo && v < hi + 1.0; }

// Follows the links next[z] (0 = none) from every zone; returns the zones of the first cycle met,
// in link order, or an empty list.
std::vector<int> find_cycle(const std::vector<int>& next) {
    // Each zone is walked once. A walk stops at 0, at a finished zone, or at a zone on its current
    // path, and only the last case is a cycle. For next[1]=2, next[2]=3 and next[3]=2, the walk
    // from 1 collects 1, 2, 3, meets 2 on its path, and returns 2, 3. Index 0 means no link and is
    // never a start.
    const std::size_t n = next.size();
    std::vector<char> state(n, 0);  // 0 not visited, 1 on the current path, 2 done
    std::vector<int> path;
    for (std::size_t start = 1; start < n; ++start) {
        path.clear();
        int z = static_cast<int>(start);
        while (z != 0 && state[static_cast<std::size_t>(z)] == 0) {
            state[static_cast<std::size_t>(z)] = 1;
            path.push_back(z);
            z = next[static_cast<std::size_t>(z)];
        }
        if (z != 0 && state[static_cast<std::size_t>(z)] == 1) {
            std::size_t first = 0;
            while (path[first] != z) ++first;
            return std::vector<int>(path.begin() + static_cast<std::ptrdiff_t>(first), path.end());
        }
        // The zones of a walk that reached 0 or a finished zone lead to no cycle, so they are not
        // walked again.
        for (int p : path) state[static_cast<std::size_t>(p)] = 2;
    }
    return {};
}

// At most 12 zones are shown, and the text closes with the first zone again. The cycle 2, 3 gives
// "NZ 2 -> 3 -> 2", and a longer cycle gets "... ->" before its closing zone.
std::string cycle_text(const std::vector<int>& cycle) {
    std::string s = "NZ ";
    const std::size_t shown = cycle.size() < 12 ? cycle.size() : 12;
    for (std::size_t k = 0; k < shown; ++k) s += int_text(cycle[k]) + " -> ";
    s += shown < cycle.size() ? "... -> " + int_text(cycle.front()) : int_text(cycle.front());
    return s;
}

}  // namespace

// Every refusal of the file ends here and never returns. The caller's lines come first, then the
// termination line, and the program waits for Enter before it stops.
void refuse_parameter_file(const std::vector<std::string>& lines) {
    console_line("");
    for (const std::string& line : lines) free_line(line);
    free_line("program terminated");
    wait_for_enter();
    stop_program(1);
}

// Row 0 names only the file. Other rows add "(line n)" when row_line covers them. row_line is
// sized only by scan_parameter_rows, so messages raised before the scan show no line.
std::string parameter_row_text(const ParameterScan& scan, int row) {
    std::string s = "ERROR in parameter file \"" + PARAFILE.str() + "\"";
    if (row > 0) {
        s += ", zone row " + int_text(row);
        if (static_cast<std::size_t>(row) < scan.row_line.size())
            s += " (line " + int_text(scan.row_line[static_cast<std::size_t>(row)]) + ")";
    }
    return s + ":";
}

namespace {

// An empty parameter file (nothing but blanks) is a file whose lines cannot be read, as any other:
// it exists, so the error of a parameter file not found is not set.
[[noreturn]] void refuse_empty_parameter_file(const ParameterScan& scan) {
    // This is raised when the title line cannot be read or the name line finds nothing but blanks
    // up to the end.
    refuse_parameter_file({parameter_row_text(scan, 0), "the file is empty"});
}

}  // namespace

void refuse_lines_not_taken(FreeReader& file, const ParameterScan& scan) {
    // The handler holds the scan by reference, so the scan must outlive the reader's use of it.
    file.set_line_refusal([&scan](const FreeReader& r, LineFault fault) {
        refuse_parameter_file({parameter_row_text(scan, 0), r.line_fault_text(fault)});
    });
}

void read_parameter_header(FreeReader& file, ParameterScan& scan) {
    std::string title;
    // The first line is a title and is not interpreted.
    if (!file.read_line(title)) refuse_empty_parameter_file(scan);

    std::vector<FreeItem> names;
    names.reserve(KNOWN_COLUMNS);
    for (int k = 1; k <= PARAM_COLUMNS; ++k) names.push_back(item(COLUMN_NAMES(k)));
    const ReadStatus names_read = file.read(std::span<const FreeItem>(names));
    if (names_read == ReadStatus::EndOfInput && file.ends_empty()) refuse_empty_parameter_file(scan);
    if (file.items_read() < PARAM_COLUMNS)
        refuse_parameter_file({parameter_row_text(scan, 0), "the column-name line holds " + int_text(file.items_read()) +
                                                                " names; it must hold all 169 names"});
    if (file.line_number() != 2)
        refuse_parameter_file({parameter_row_text(scan, 0), "the 169 column names must all stand on line 2"});

    // Key columns by their first three characters; a later name replaces an earlier one.
    for (int k = 1; k <= PARAM_COLUMNS; ++k) {
        // Only the first three characters decide, so "NZ_x" counts as NZ_. When two columns
        // qualify, the later one is used.
        const std::string_view head = COLUMN_NAMES(k).padded().substr(0, 3);
        if (head == "NZ_")
            scan.nz_column = k;
        else if (head == "NB_")
            scan.nb_column = k;
        else if (head == "IZ_")
            scan.iz_column = k;
    }
    const std::pair<int, const char*> keys[] = {{scan.nb_column, "NB_ (subbasin number)"},
                                                {scan.iz_column, "IZ_ (zone number within the subbasin)"},
                                                {scan.nz_column, "NZ_ (global zone number)"}};
    // A key column number of 0 means that no name started with that prefix.
    for (const auto& [column, what] : keys)
        if (column == 0) refuse_parameter_file({parameter_row_text(scan, 0), std::string("the column ") + what + " is missing"});

    // An unknown name gets -1. The scan still goes on, and the caller stops with the invalid-name
    // message once the rows are scanned.
    for (int k = 1; k <= PARAM_COLUMNS; ++k)
        scan.column_entry[static_cast<std::size_t>(k - 1)] = match_parameter_column(COLUMN_NAMES(k));
}

// A value outside the range in which the model's formulas are defined.
[[noreturn]] void refuse_parameter_value(const ParameterScan& scan, int row, int column, double v, ValueRange range) {
    refuse_parameter_file({parameter_row_text(scan, row), "column " + COLUMN_NAMES(column).str() + ": the value " +
                                                             number_text(v) + " " + value_range_text(range)});
}

void scan_parameter_rows(FreeReader& file, ParameterScan& scan) {
    const auto& table = parameter_column_table();
    // Each value is the 0-based file column holding that known name, or -1 when the file has none.
    // The row values are indexed from 1, hence the +1 at each use below.
    const int area_column = last_column_of(scan, table_position("DFZON_"));
    const int tonz_column = last_column_of(scan, table_position("TONZ"));
    const int div_column = last_column_of(scan, table_position("Div_TONZ"));
    const int class_column = last_column_of(scan, table_position("NC_"));
    const int fk_column = last_column_of(scan, table_position("FK_"));
    const int pwp_column = last_column_of(scan, table_position("PWP_"));
    const int water_column = last_column_of(scan, table_position("WATERBODY_"));
    scan.subbasin_values.clear();
    bool has_unknown_column = false;
    for (const int entry : scan.column_entry) has_unknown_column = has_unknown_column || entry < 0;

    // The per-zone vectors are sized MAXZONE + 1 so that a zone number indexes them directly.
    // Index 0 stays unused.
    scan.row_of_zone.assign(MAXZONE + 1, 0);
    scan.row_of_cell.assign(static_cast<std::size_t>(MAXNB) * MAXIZ, 0);
    scan.zone_nb.assign(MAXZONE + 1, 0);
    scan.row_line.assign(MAXZONE + 1, 0);
    scan.tonz.assign(MAXZONE + 1, 0);
    scan.div_tonz.assign(MAXZONE + 1, 0);
    NB_COUNT = 0;
    for (int NB = 1; NB <= MAXNB; ++NB) IZONE_B(NB) = 0;

    std::vector<double> values(PARAM_COLUMNS);
    int rows = 0;
    for (;;) {
        // got counts the values taken before the read stopped, and it tells the cases apart. End
        // of input with 0 values is the regular end of the file; end of input with some values is
        // a cut-off row. A bad item is the one after the got values, hence column got + 1.
        const ReadStatus st = file.read_doubles(values.data(), PARAM_COLUMNS);
        const int got = file.items_read();
        if (st == ReadStatus::EndOfInput && got == 0) break;
        const int row = rows + 1;
        scan.row_line[static_cast<std::size_t>(row)] = file.line_number();
        if (st == ReadStatus::BadItem)
            refuse_parameter_file({parameter_row_text(scan, row), "column " + COLUMN_NAMES(got + 1).str() + ": " + file.item_error()});
        if (st == ReadStatus::EndOfInput)
            refuse_parameter_file({parameter_row_text(scan, row), "the file ends after " + int_text(got) +
                                                                     " of the 169 values of this row"});
        // An Ok read with fewer values means a slash ended the row early.
        if (got < PARAM_COLUMNS)
            refuse_parameter_file({parameter_row_text(scan, row), "a slash ends this row after " + int_text(got) +
                                                                     " of its 169 values"});
        rows = row;
        // The test comes after the count, so at most MAXZONE − 1 rows are accepted, and the row
        // that reaches MAXZONE stops the program.
        if (rows == MAXZONE) {
            free_line("more zones than MAXZONE");
            free_line("program terminated");
            free_line(parameter_row_text(scan, row), " the program takes at most ", int_text(MAX_ZONE_COUNT), " zone rows");
            wait_for_enter();
            stop_program(1);
        }

        const auto value = [&](int column) { return values[static_cast<std::size_t>(column - 1)]; };
        const double nb = value(scan.nb_column), iz = value(scan.iz_column), nz = value(scan.nz_column);
        if (!key_in_range(nb, 1, MAXNB))
            refuse_parameter_file({parameter_row_text(scan, row), "NB_ = " + number_text(nb) + " is outside 1 to 16"});
        if (!key_in_range(iz, 1, MAXIZ))
            refuse_parameter_file({parameter_row_text(scan, row), "IZ_ = " + number_text(iz) + " is outside 1 to 1000"});
        if (!key_in_range(nz, 1, MAX_ZONE_COUNT))
            refuse_parameter_file({parameter_row_text(scan, row),
                                   "NZ_ = " + number_text(nz) + " is outside 1 to " + int_text(MAX_ZONE_COUNT)});
        // Truncation drops the fraction that key_in_range allowed: NB_ = 2.7 becomes subbasin 2.
        const int NB = static_cast<int>(nb), IZ = static_cast<int>(iz), NZ = static_cast<int>(nz);

        // These references stay valid through the row, because no vector is resized inside the
        // loop. They are written only after every check below has passed.
        int& cell_row = scan.row_of_cell[static_cast<std::size_t>((NB - 1) * MAXIZ + IZ - 1)];
        if (cell_row != 0)
            refuse_parameter_file({parameter_row_text(scan, row), "subbasin " + int_text(NB) + ", zone " + int_text(IZ) +
                                                                     " is given twice (zone rows " + int_text(cell_row) +
                                                                     " and " + int_text(row) + ")"});
        int& zone_row = scan.row_of_zone[static_cast<std::size_t>(NZ)];
        if (zone_row != 0)
            refuse_parameter_file({parameter_row_text(scan, row), "the global zone number NZ_ = " + int_text(NZ) +
                                                                     " is given twice (zone rows " + int_text(zone_row) +
                                                                     " and " + int_text(row) + ")"});

        // The conversion checks run for every column before any range check, so a value that
        // cannot be stored is reported as such even in a column with a range.
        for (int k = 1; k <= PARAM_COLUMNS; ++k) {
            const int entry = scan.column_entry[static_cast<std::size_t>(k - 1)];
            if (entry < 0) continue;
            const ColumnRule rule = table[static_cast<std::size_t>(entry)].rule;
            if ((rule == ColumnRule::Round || rule == ColumnRule::Truncate) && !fits_whole_number(rule, value(k)))
                refuse_parameter_file({parameter_row_text(scan, row),
                                       "column " + COLUMN_NAMES(k).str() + ": the value " + number_text(value(k)) +
                                           " cannot be stored as a whole number"});
            // Values are read as 64-bit reals; a column stored in a 32-bit real takes only what
            // that type holds.
            if (rule == ColumnRule::Float && !holds_as_float(value(k)))
                refuse_parameter_file({parameter_row_text(scan, row),
                                       "column " + COLUMN_NAMES(k).str() + ": the value " + number_text(value(k)) +
                                           " is not a finite number within the range of a 32-bit real"});
        }
        // NC_ is rounded as it will be stored, so 7.6 counts as glacier class 8, while 8.5 does
        // not because it rounds to 9. Without an NC_ column no zone is a glacier, and the
        // glacier-scope ranges are never applied.
        const bool glacier = class_column >= 0 && fits_whole_number(ColumnRule::Round, value(class_column + 1)) &&
                             whole_number(ColumnRule::Round, value(class_column + 1)) == GLACIER_CLASS;
        for (int k = 1; k <= PARAM_COLUMNS; ++k) {
            const int entry = scan.column_entry[static_cast<std::size_t>(k - 1)];
            if (entry < 0) continue;
            const ParameterColumn& c = table[static_cast<std::size_t>(entry)];
            if (c.range == ValueRange::Any) continue;
            // Per-subbasin values are only kept here, and only from rows with NZ_ up to MAXNB.
            // Whether NZ names an existing subbasin is known only after every row has set
            // NB_COUNT, so check_zone_table tests these values then.
            if (c.scope == RangeScope::SubbasinRows) {
                if (NZ <= MAXNB) scan.subbasin_values.push_back({NZ, k, row, value(k)});
                continue;
            }
            if (c.scope == RangeScope::GlacierZones && !glacier) continue;
            if (!in_value_range(c.range, value(k))) refuse_parameter_value(scan, row, k, value(k), c.range);
        }
        // The soil of a land zone needs room between its wilting point and its field capacity.
        if (fk_column >= 0 && pwp_column >= 0) {
            // The values are narrowed to 32-bit reals as they are stored. A missing or unfit
            // WATERBODY_ counts as 0, which is a land zone.
            const double fk = value(fk_column + 1), pwp = value(pwp_column + 1);
            const double water = water_column >= 0 ? value(water_column + 1) : 0.0;
            const int water_body = fits_whole_number(ColumnRule::Round, water) ? whole_number(ColumnRule::Round, water) : 0;
            if (soil_without_room(static_cast<float>(fk), static_cast<float>(pwp), water_body))
                refuse_parameter_file({parameter_row_text(scan, row),
                                       "the field capacity FK_ = " + number_text(fk) + " lies below the wilting point PWP_ = " +
                                           number_text(pwp) + "; it must be at least the wilting point"});
        }
        // A file with a column name that is not known stops with the invalid-name message once the
        // rows are scanned; a DFZON_ column written in other case is such a name, not a missing area.
        if (area_column < 0 && !has_unknown_column)
            refuse_parameter_file({parameter_row_text(scan, row), "the zone has no area: the column DFZON_ is missing"});
        // The area is compared as a 32-bit real, so 1e-50, which becomes 0.0f, is refused, and NaN
        // is refused too.
        if (area_column >= 0 && !(static_cast<float>(value(area_column + 1)) > 0.0f))
            refuse_parameter_file({parameter_row_text(scan, row),
                                   "the zone area DFZON_ = " + number_text(value(area_column + 1)) + " must be above 0"});

        // These marks let a later row with the same (NB, IZ) or the same NZ be reported together
        // with this row's number.
        cell_row = row;
        zone_row = row;
        scan.zone_nb[static_cast<std::size_t>(NZ)] = NB;
        // TONZ and Div_TONZ have already passed the whole-number check above, because their rule
        // is Truncate. Their targets are checked once all zone numbers are known.
        if (tonz_column >= 0) scan.tonz[static_cast<std::size_t>(NZ)] = whole_number(ColumnRule::Truncate, value(tonz_column + 1));
        if (div_column >= 0) scan.div_tonz[static_cast<std::size_t>(NZ)] = whole_number(ColumnRule::Truncate, value(div_column + 1));

        // NB_COUNT and IZONE_B take the largest numbers seen, and check_zone_table finds any gaps
        // below them.
        NZ_B(NB, IZ) = NZ;
        if (NB_COUNT < NB) NB_COUNT = NB;
        if (IZONE_B(NB) < IZ) IZONE_B(NB) = IZ;
    }
    scan.rows = rows;
}

void check_zone_table(const ParameterScan& scan) {
    // Per-subbasin parameters are read in the rows whose NZ_ names a subbasin of the basin.
    const auto& table = parameter_column_table();
    for (const ParameterScan::SubbasinValue& v : scan.subbasin_values) {
        // For example, with NB_COUNT = 3, a value kept from a row with NZ_ = 5 is skipped, because
        // subbasin 5 does not exist.
        if (v.nz > NB_COUNT) continue;
        const ValueRange range = table[static_cast<std::size_t>(scan.column_entry[static_cast<std::size_t>(v.column - 1)])].range;
        if (!in_value_range(range, v.value)) refuse_parameter_value(scan, v.row, v.column, v.value, range);
    }
    const int rows = scan.rows;
    // The NZ_ values are distinct and there are rows of them, so they cover 1..rows exactly when
    // none is missing. With 3 rows numbered 1, 2 and 5, NZ 3 is reported.
    for (int NZ = 1; NZ <= rows; ++NZ) {
        if (scan.row_of_zone[static_cast<std::size_t>(NZ)] == 0)
            refuse_parameter_file({parameter_row_text(scan, 0), "no zone row has NZ_ = " + int_text(NZ) +
                                                                   "; the global zone numbers must run from 1 to " +
                                                                   int_text(rows) + ", one per zone row"});
    }
    // The zones of each subbasin must run from 1 to IZONE_B(NB). A subbasin without rows has
    // IZONE_B 0 and is skipped.
    for (int NB = 1; NB <= MAXNB; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            if (scan.row_of_cell[static_cast<std::size_t>((NB - 1) * MAXIZ + IZ - 1)] == 0)
                refuse_parameter_file({parameter_row_text(scan, 0),
                                       "subbasin " + int_text(NB) + " has no zone " + int_text(IZ) +
                                           "; its zones must be numbered 1 to " + int_text(IZONE_B(NB)) +
                                           " without a gap"});
        }
    }
    for (int NZ = 1; NZ <= rows; ++NZ) {
        const std::size_t z = static_cast<std::size_t>(NZ);
        const std::pair<int, const char*> links[] = {{scan.tonz[z], "TONZ"}, {scan.div_tonz[z], "Div_TONZ"}};
        for (const auto& [target, name] : links) {
            // A target must be 0, meaning no link, or an existing zone number. This range also
            // lets the target index zone_nb and next below.
            if (target < 0 || target > rows)
                refuse_parameter_file({parameter_row_text(scan, scan.row_of_zone[z]),
                                       std::string(name) + " = " + int_text(target) +
                                           " is neither 0 nor the global zone number of a zone (1 to " + int_text(rows) +
                                           ")"});
        }
    }

    // next is sized rows + 1, with index 0 meaning no link, as find_cycle expects.
    std::vector<int> next(static_cast<std::size_t>(rows) + 1, 0);
    for (int NZ = 1; NZ <= rows; ++NZ) next[static_cast<std::size_t>(NZ)] = scan.tonz[static_cast<std::size_t>(NZ)];
    std::vector<int> cycle = find_cycle(next);
    if (!cycle.empty())
        refuse_parameter_file({parameter_row_text(scan, 0), "the TONZ links form a cycle: " + cycle_text(cycle)});

    // Diversion links between zones of one subbasin are ranked like the downstream links and must
    // not form a cycle either. A zone that drains out of the basin has no diversion link, and a
    // diversion into the zone itself takes no part in the ranking.
    for (int NZ = 1; NZ <= rows; ++NZ) {
        const std::size_t z = static_cast<std::size_t>(NZ);
        const int d = scan.div_tonz[z];
        // zone_nb[d] can be indexed because d was checked above to lie in 0..rows.
        const bool linked = scan.tonz[z] != 0 && d != 0 && d != NZ &&
                            scan.zone_nb[static_cast<std::size_t>(d)] == scan.zone_nb[z];
        next[z] = linked ? d : 0;
    }
    // next was rewritten for every zone, so no downstream link is left in it for this second
    // search.
    cycle = find_cycle(next);
    if (!cycle.empty())
        refuse_parameter_file({parameter_row_text(scan, 0), "the Div_TONZ links within subbasin " +
                                                               int_text(scan.zone_nb[static_cast<std::size_t>(cycle.front())]) +
                                                               " form a cycle: " + cycle_text(cycle)});
}

}  // namespace talven
