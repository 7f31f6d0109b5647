#include "model/state_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/fixed_text.hpp"
#include "control/format.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "model/soil_water.hpp"

namespace talven {

namespace {

const Text50 STATE_FILE{STATE_FILE_NAME};

constexpr int ZONE_STATE_COUNT = 14;
constexpr int CLASS_STATE_COUNT = 5;

// The zone states in the order of a zone line.
std::array<Array2<float>*, ZONE_STATE_COUNT> zone_states() {
    return {&BWIZON_B,   &BW0ZON_B,  &BW1ZON_B,      &BW2ZON_B,      &BW3ZON_B,   &BW4ZON_B,  &QZU4ZONSTART_T,
            &TSOILZON_B, &SCOVZON_B, &SWWKLMAXZON_B, &SWWKLMINZON_B, &BWLRGLAC_B, &ACCGLAC_B, &REDMELT};
}

// The snow-class states in the order of a class line.
std::array<Array3<float>*, CLASS_STATE_COUNT> class_states() {
    return {&KSWIN_B, &KSHIN_B, &KMELTRIN_B, &KSRHOIN_B, &KSWUMIN_B};
}

// Errors 10 and 11 ("Error opening" and "Error writing"), then the system's reason on a line of
// its own, in the words of every result file (`words` of the path and errno `why`); no such line
// where the reason is none of its own: a link or a pipe in the file's place has had its line.
[[noreturn]] void refuse_state_file(ErrorNumber number, const char* what,
                                    std::string (*words)(const std::string&, int), int why) {
    const std::string head = free_text(what, STATE_FILE.padded());
    if (refusal_reason(why).empty()) stop_with_error(number, {head});
    stop_with_error(number, {head, free_text(words(output_path(STATE_FILE_NAME), why))});
}
[[noreturn]] void refuse_write(int why) {
    refuse_state_file(ErrorNumber::StateFileNotWritten, "Error writing ", write_failure_line, why);
}

// Error 9 with the last subbasin and zone looked for, then the line that says what was wrong.
[[noreturn]] void refuse_read_saying(int last_nb, int last_iz, const std::string& what_line) {
    const std::string file_line = free_text("Error reading ", STATE_FILE.padded());
    const std::string nb_line = free_text("Last NB ", static_cast<std::int32_t>(last_nb));
    const std::string iz_line = free_text("Last IZ ", static_cast<std::int32_t>(last_iz));
    stop_with_error(ErrorNumber::StateFileFault, {file_line, nb_line, iz_line, what_line});
}

// The same, saying where in the file, and why.
[[noreturn]] void refuse_read(int last_nb, int last_iz, const std::string& detail) {
    refuse_read_saying(last_nb, last_iz, free_text("ERROR: ", detail));
}

// "input/statevar.dmp", as the messages name the file.
std::string state_path() { return "\"" + input_path(STATE_FILE.str()) + "\""; }

// What the reader is at, for the words of a file that ends or a record that is cut short: a head
// line (`head` names it), or a record of a zone or of a snow class with the records of that kind
// read before it.
struct ReadPlace {
    const char* head = nullptr;
    bool classes = false;  // among the snow-class records (else the zone records)
    int records_read = 0;  // records of that kind read before this one
};

// "zone record", "snow-class record".
std::string record_kind(const ReadPlace& at) { return at.classes ? "snow-class record" : "zone record"; }

// The file ended before the records of every zone and snow class of the basin were read: where it
// ends and what it held by then. A file written for fewer snow classes than IKL ends among the
// snow-class records with the same number of classes for every zone, and is named so.
std::string ends_early_text(const FreeReader& in, const ReadPlace& at, int zones, int classes_seen) {
    const std::string ends = state_path() + " ends in line " + std::to_string(in.line_number());
    const std::string tail = " - check the file";
    if (at.head != nullptr) return ends + ", before " + at.head + tail;
    if (!at.classes) {
        return ends + ", after the records of " + std::to_string(at.records_read) + " of the " + std::to_string(zones) +
               " zones of the basin" + tail;
    }
    std::string text = ends + ", after " + std::to_string(at.records_read) + " of the " + std::to_string(zones * IKL) +
                       " snow-class records of the basin (" + std::to_string(zones) + " zones of " +
                       std::to_string(IKL) + " snow classes each, IKL)";
    if (classes_seen > 0 && classes_seen < IKL && at.records_read == zones * classes_seen) {
        text += ": it holds " + std::to_string(classes_seen) + " snow class" + (classes_seen == 1 ? "" : "es") +
                " of each zone";
    }
    return text + tail;
}

// Error 9 after a failed read of a record: the reader's description of a value that is not a
// (finite) number; the end of the file before a head line or a record, or inside a record; a
// slash that cuts a record short; an empty file (nothing but blanks) is named as such, with no zone
// read.
[[noreturn]] void refuse_record(FreeReader& in, ReadStatus st, int last_nb, int last_iz, const ReadPlace& at,
                                int zones, int classes_seen = 0) {
    if (st == ReadStatus::EndOfInput && in.ends_empty()) refuse_read(0, 0, state_path() + " is empty");
    if (st == ReadStatus::BadItem) refuse_read(last_nb, last_iz, in.error_text());
    const int values = at.classes ? 3 + CLASS_STATE_COUNT : 2 + ZONE_STATE_COUNT;
    const std::string held = std::to_string(in.items_read()) + " of its " + std::to_string(values) + " values";
    const std::string line = std::to_string(in.line_number());
    if (st == ReadStatus::Ok) {  // a slash before the record's last value
        refuse_read(last_nb, last_iz, "a slash in line " + line + " of " + state_path() + " cuts the " +
                                          record_kind(at) + " short after " + held + " - check the file");
    }
    if (in.items_read() > 0) {
        refuse_read(last_nb, last_iz, state_path() + " ends inside a " + record_kind(at) + " in line " + line +
                                          ", after " + held + " - check the file");
    }
    refuse_read(last_nb, last_iz, ends_early_text(in, at, zones, classes_seen));
}

// "the zone record in line 5 names subbasin 1, zone 1", "the snow-class record in line 12 names
// subbasin 1, zone 1, snow class 4": the record just read and what it names.
std::string named_record_text(const FreeReader& in, const ReadPlace& at, int n, int z, int c) {
    std::string text = "the " + record_kind(at) + " in line " + std::to_string(in.line_number()) + " names subbasin " +
                       std::to_string(n) + ", zone " + std::to_string(z);
    if (at.classes) text += ", snow class " + std::to_string(c);
    return text;
}

// A record whose subbasin, zone or snow class is none of the basin: the record's line and what
// the basin holds.
[[noreturn]] void refuse_outside(const FreeReader& in, const ReadPlace& at, int last_nb, int last_iz, int n, int z,
                                 int c) {
    std::string text = named_record_text(in, at, n, z, c);
    if (n < 1 || n > NB_COUNT) {
        text += ": the basin has " + std::to_string(NB_COUNT) + (NB_COUNT == 1 ? " subbasin" : " subbasins");
    } else if (z < 1 || z > IZONE_B(n)) {
        text += ": subbasin " + std::to_string(n) + " has " + std::to_string(IZONE_B(n)) +
                (IZONE_B(n) == 1 ? " zone" : " zones");
    } else {
        text += ": the basin has " + std::to_string(IKL) + (IKL == 1 ? " snow class" : " snow classes") + " (IKL)";
    }
    refuse_read(last_nb, last_iz, text);
}

// A record for a zone (or snow class) that an earlier record of the file set already.
[[noreturn]] void refuse_repeated(const FreeReader& in, const ReadPlace& at, int last_nb, int last_iz, int n, int z,
                                  int c, long first_line) {
    refuse_read(last_nb, last_iz, named_record_text(in, at, n, z, c) + " a second time (first in line " + std::to_string(first_line) + ")");
}

// A value of a record that is no state, said alike for a negative snow water equivalent and for a
// value that is no finite number of a 32-bit real: its place in the record (the record's own numbers counted),
// the record (that of a zone, `klass` -1, or that of snow class `klass` of the zone) as it names
// itself, the line, the value as it stands and why. "Last NB" and "Last IZ" name the record looked for.
[[noreturn]] void refuse_value(int last_nb, int last_iz, int nb, int iz, int klass, int column, long line,
                               const std::string& shown, const char* why) {
    std::string detail = "value " + std::to_string(column) + " of the record of subbasin " + std::to_string(nb) +
                         ", zone " + std::to_string(iz);
    if (klass >= 0) detail += ", snow class " + std::to_string(klass);
    detail += " in line " + std::to_string(line) + " is " + shown + ": " + why;
    refuse_read(last_nb, last_iz, detail);
}

// A value that the reader could not take after the record's own numbers (`keys`: subbasin and zone,
// and the snow class), in the line that holds it; a failed read before them is refused as such.
void refuse_value_not_read(const FreeReader& in, ReadStatus st, int keys, int last_nb, int last_iz, int nb, int iz,
                           int klass) {
    if (st != ReadStatus::BadItem || in.items_read() < keys) return;
    refuse_value(last_nb, last_iz, nb, iz, klass, in.items_read() + 1, in.line_number(), in.bad_item(),
                 "a state must be a finite number within the range of a 32-bit real");
}

// The states are taken as they are held, negative ones too, with one exception: the water
// equivalent of a snow class (its first state, value 4 of the record). The snow routine divides by
// the water equivalent of a class plus its new snow where the class holds no frozen water, and a
// negative water equivalent makes that sum 0 when a snowfall equals it: the depth of the class
// becomes no number (or infinite), and with it its liquid water, its outflow and the discharge.
// Every value is finite already (refuse_value_not_read refuses the others).
void check_snow_water(float swe, int last_nb, int last_iz, int nb, int iz, int klass, long line) {
    if (!(swe < 0.0f)) return;
    std::string shown;
    fmt::put_shortest(shown, swe);
    refuse_value(last_nb, last_iz, nb, iz, klass, 4, line, shown,
                 "the water equivalent of a snow class cannot be negative: the snow routine divides by it plus "
                 "the new snow of the class, which a snowfall of its size makes 0");
}

// The state file written whole and waiting to be put in place (never destroyed: a stop before
// place_state_file leaves the earlier file, and the stop path removes the temporary one).
OutputFile& pending_state_file() {
    static OutputFile* const file = new OutputFile;
    return *file;
}

}  // namespace

void check_state_file() {
    if (!whole_file_can_be_placed(output_path(STATE_FILE_NAME)))
        refuse_state_file(ErrorNumber::StateFileNotCreated, "Error opening ", create_failure_line, errno);
}

void save_state_variables() {
    free_line("save state-variables to ", STATE_FILE.padded());
    OutputFile& file = pending_state_file();
    // One of an earlier run that was not put in place belongs to no run that ended.
    file.discard();
    if (!file.open(output_path(STATE_FILE_NAME), false, [](const std::string&) { refuse_write(errno); },
                   Placement::Whole))
        refuse_state_file(ErrorNumber::StateFileNotCreated, "Error opening ", create_failure_line, errno);
    std::string line;
    const auto put = [&]() {
        file.line(line);
        if (!file.good()) refuse_write(file.write_error());
        line.clear();
    };

    // Date of the last step of the period.
    const int last = IDAY;
    line = " statevar-date:";
    fmt::put_i(line, last >= 1 ? NYEAR(last) : 0, 5);
    fmt::put_i(line, last >= 1 ? NMONTH(last) : 0, 3);
    fmt::put_i(line, last >= 1 ? NDAY(last) : 0, 3);
    fmt::put_i(line, last >= 1 ? NHOUR(last) : 0, 3);
    fmt::put_i(line, last >= 1 ? NMINUTE(last) : 0, 3);
    put();
    put();
    line = " NB IZ BWIZON BW0ZON BW1ZON BW2ZON BW3ZON BW4ZON ";
    line += " QZU4ZONstart_T TSOILZON SCOVZON SWWKLMAXZON SWWKLMINZON ";
    line += " BWLRGLAC_B ACCGLAC_B redmelt";
    put();

    const auto zone = zone_states();
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            fmt::put_i(line, NB, 5);
            fmt::put_i(line, IZ, 5);
            for (Array2<float>* state : zone) fmt::put_f(line, static_cast<double>((*state)(NB, IZ)), 15, 4);
            put();
        }
    }

    put();
    line = " NB IZ NKL KSWIN KSHIN KMELTRIN KSRHOIN KSWUMIN";
    put();
    const auto klass = class_states();
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            for (int k = 1; k <= IKL; ++k) {
                fmt::put_i(line, NB, 5);
                fmt::put_i(line, IZ, 5);
                fmt::put_i(line, k, 5);
                for (Array3<float>* state : klass) fmt::put_f(line, static_cast<double>((*state)(NB, IZ, k)), 12, 4);
                put();
            }
        }
    }
    // Whole in the temporary file now: what is left is the rename.
    if (!file.flush_whole_lines()) refuse_write(file.write_error());
}

void place_state_file() { pending_state_file().close(); }

void load_state_variables() {
    if (RUN_MODE == 0) free_line("load statevariables from ", STATE_FILE.padded());
    FreeReader in;
    if (!in.open(input_path(STATE_FILE.str()))) {
        stop_with_error(ErrorNumber::StateFileNotOpened,
                        {free_text("Error opening ", STATE_FILE.padded()),
                         free_text("ERROR: \"", input_path(STATE_FILE.str()), "\" ", in.open_failure())});
    }
    int last_nb = 0;
    int last_iz = 0;
    // A line the reader does not take (blank lines without end from a pipe or a device, a line
    // far too long) is a read that fails: error 9, at the subbasin and zone looked for.
    in.set_line_refusal([&last_nb, &last_iz](const FreeReader& r, LineFault fault) {
        refuse_read_saying(last_nb, last_iz, free_text(r.line_fault_text(fault)));
    });
    ReadPlace at;
    int zones = 0;         // zones of the basin
    int classes_seen = 0;  // the highest snow class named by a record read
    for (int NB = 1; NB <= NB_COUNT; ++NB) zones += IZONE_B(NB);
    const auto skip_line = [&](const char* head) {
        at.head = head;
        const ReadStatus st = in.read(std::span<const FreeItem>{});
        if (st != ReadStatus::Ok) refuse_record(in, st, last_nb, last_iz, at, zones);
        at.head = nullptr;
    };

    // Every zone and every class of the basin must be set exactly once by the file: the line of
    // the record that set it (0: none yet).
    std::vector<long> zone_seen(static_cast<std::size_t>(NB_COUNT * MAXIZ), 0);
    std::vector<long> class_seen(static_cast<std::size_t>(NB_COUNT * MAXIZ * MAXKL), 0);
    const auto in_basin = [](int n, int z) { return n >= 1 && n <= NB_COUNT && z >= 1 && z <= IZONE_B(n); };

    skip_line("the date line");
    skip_line("the empty line after the date line");
    skip_line("the heading of the zone records");

    std::int32_t n = 0;
    std::int32_t z = 0;
    std::int32_t c = 0;
    std::array<float, ZONE_STATE_COUNT> zone_values{};
    std::array<FreeItem, 2 + ZONE_STATE_COUNT> zone_record{};
    zone_record[0] = item(n);
    zone_record[1] = item(z);
    for (int s = 0; s < ZONE_STATE_COUNT; ++s) zone_record[static_cast<std::size_t>(2 + s)] = item(zone_values[s]);

    const auto zone = zone_states();
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            last_nb = NB;
            last_iz = IZ;
            n = 0;
            z = 0;
            // A record cut short by a slash leaves states unread: refused like a short file.
            const ReadStatus st = in.read(zone_record);
            if (st != ReadStatus::Ok || in.items_read() != 2 + ZONE_STATE_COUNT) {
                refuse_value_not_read(in, st, 2, last_nb, last_iz, n, z, -1);
                refuse_record(in, st, last_nb, last_iz, at, zones);
            }
            if (!in_basin(n, z)) refuse_outside(in, at, last_nb, last_iz, n, z, 0);
            long& seen = zone_seen[static_cast<std::size_t>((n - 1) * MAXIZ + (z - 1))];
            if (seen != 0) refuse_repeated(in, at, last_nb, last_iz, n, z, 0, seen);
            seen = in.line_number();
            ++at.records_read;
            for (int s = 0; s < ZONE_STATE_COUNT; ++s) (*zone[static_cast<std::size_t>(s)])(n, z) = zone_values[s];
            // A soil moisture below the zone's wilting point starts at it (a water body's as read).
            BW0ZON_B(n, z) = soil_store_at_start(BW0ZON_B(n, z), n, z);
        }
    }
    if (RUN_MODE == 0) free_line("NB, IZ fertig");

    skip_line("the empty line after the zone records");
    skip_line("the heading of the snow-class records");
    at = ReadPlace{nullptr, true, 0};

    std::array<float, CLASS_STATE_COUNT> class_values{};
    std::array<FreeItem, 3 + CLASS_STATE_COUNT> class_record{};
    class_record[0] = item(n);
    class_record[1] = item(z);
    class_record[2] = item(c);
    for (int s = 0; s < CLASS_STATE_COUNT; ++s) class_record[static_cast<std::size_t>(3 + s)] = item(class_values[s]);

    const auto klass = class_states();
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            for (int k = 1; k <= IKL; ++k) {
                last_nb = NB;
                last_iz = IZ;
                n = 0;
                z = 0;
                c = 0;
                const ReadStatus st = in.read(class_record);
                if (st != ReadStatus::Ok || in.items_read() != 3 + CLASS_STATE_COUNT) {
                    refuse_value_not_read(in, st, 3, last_nb, last_iz, n, z, c);
                    refuse_record(in, st, last_nb, last_iz, at, zones, classes_seen);
                }
                if (!in_basin(n, z) || c < 1 || c > IKL) refuse_outside(in, at, last_nb, last_iz, n, z, c);
                check_snow_water(class_values[0], last_nb, last_iz, n, z, c, in.line_number());
                long& seen = class_seen[static_cast<std::size_t>(((n - 1) * MAXIZ + (z - 1)) * MAXKL + (c - 1))];
                if (seen != 0) refuse_repeated(in, at, last_nb, last_iz, n, z, c, seen);
                seen = in.line_number();
                ++at.records_read;
                classes_seen = std::max(classes_seen, static_cast<int>(c));
                for (int s = 0; s < CLASS_STATE_COUNT; ++s) {
                    (*klass[static_cast<std::size_t>(s)])(n, z, c) = class_values[s];
                }
            }
        }
    }
    if (RUN_MODE == 0) {
        free_line("NB,IZ, NKL fertig");
        console_line("");
    }
    in.close();
}

}  // namespace talven
