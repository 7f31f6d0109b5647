#include "model/state_file.hpp"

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

[[noreturn]] void refuse_write() {
    stop_with_error(ErrorNumber::StateFileNotWritten, {free_text("Error writing ", STATE_FILE.padded())});
}

// Error 9 with the last subbasin and zone looked for and, when known, what was wrong.
[[noreturn]] void refuse_read(int last_nb, int last_iz, const std::string& detail = "") {
    const std::string file_line = free_text("Error reading ", STATE_FILE.padded());
    const std::string nb_line = free_text("Last NB ", static_cast<std::int32_t>(last_nb));
    const std::string iz_line = free_text("Last IZ ", static_cast<std::int32_t>(last_iz));
    if (detail.empty()) stop_with_error(ErrorNumber::StateFileFault, {file_line, nb_line, iz_line});
    stop_with_error(ErrorNumber::StateFileFault, {file_line, nb_line, iz_line, free_text("ERROR: ", detail)});
}

// Error 9 after a failed read of a record: the reader's description of a value that is not a
// (finite) number, nothing more for a record that is missing or cut short; an empty file (nothing
// but blanks) is named as such, with no zone read.
[[noreturn]] void refuse_record(FreeReader& in, ReadStatus st, int last_nb, int last_iz) {
    if (st == ReadStatus::EndOfInput && in.ends_empty()) refuse_read(0, 0, "\"" + input_path(STATE_FILE.str()) + "\" is empty");
    refuse_read(last_nb, last_iz, st == ReadStatus::BadItem ? in.error_text() : std::string());
}

// Zone states that are water or snow stores (interception, soil moisture, glacier melt water and
// firn) and may not be negative; every value is finite already (the reader refuses the others).
constexpr std::array<bool, ZONE_STATE_COUNT> ZONE_STORE = {true,  true,  false, false, false, false, false,
                                                           false, false, false, false, true,  true,  false};
// Class states: snow water, snow depth, melt water, density and liquid water are all stores.
constexpr std::array<bool, CLASS_STATE_COUNT> CLASS_STORE = {true, true, false, true, false};

// A negative store: the value, its record (that of a zone, or with `klass` > 0 that of a snow class
// of the zone) and the line in which the record ends.
[[noreturn]] void refuse_value(int nb, int iz, int klass, int column, long line, float v) {
    std::string detail = "value " + std::to_string(column) + " of the record of subbasin " + std::to_string(nb) +
                         ", zone " + std::to_string(iz);
    if (klass > 0) detail += ", snow class " + std::to_string(klass);
    detail += " in line " + std::to_string(line) + " is ";
    fmt::put_shortest(detail, v);
    detail += ": a store cannot be negative";
    refuse_read(nb, iz, detail);
}

template <std::size_t N>
void check_state_values(const std::array<float, N>& values, const std::array<bool, N>& store, int nb, int iz,
                        int klass, int first_column, long line) {
    for (std::size_t s = 0; s < N; ++s) {
        const float v = values[s];
        if (store[s] && v < 0.0f) refuse_value(nb, iz, klass, first_column + static_cast<int>(s), line, v);
    }
}

}  // namespace

void save_state_variables() {
    free_line("save state-variables to ", STATE_FILE.padded());
    OutputFile file;
    if (!file.open(output_path(STATE_FILE_NAME), false, [](const std::string&) { refuse_write(); }, Placement::Whole)) {
        stop_with_error(ErrorNumber::StateFileNotCreated, {free_text("Error opening ", STATE_FILE.padded())});
    }
    std::string line;
    const auto put = [&]() {
        file.line(line);
        if (!file.good()) refuse_write();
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
    file.close();
}

void load_state_variables() {
    if (RUN_MODE == 0) free_line("load statevariables from ", STATE_FILE.padded());
    FreeReader in;
    // A line the reader does not take (blank lines without end from a pipe or a device, a line
    // far too long) holds no states: the file cannot be read, error 8.
    in.set_line_refusal([](const FreeReader& r, LineFault fault) {
        stop_with_error(ErrorNumber::StateFileNotOpened,
                        {free_text("Error reading ", STATE_FILE.padded()), free_text(r.line_fault_text(fault))});
    });
    if (!in.open(input_path(STATE_FILE.str()))) {
        stop_with_error(ErrorNumber::StateFileNotOpened,
                        {free_text("Error opening ", STATE_FILE.padded()),
                         free_text("ERROR: \"", input_path(STATE_FILE.str()), "\" ", in.open_failure())});
    }
    int last_nb = 0;
    int last_iz = 0;
    const auto skip_line = [&]() {
        const ReadStatus st = in.read(std::span<const FreeItem>{});
        if (st != ReadStatus::Ok) refuse_record(in, st, last_nb, last_iz);
    };

    // Every zone and every class of the basin must be set exactly once by the file.
    std::vector<unsigned char> zone_seen(static_cast<std::size_t>(NB_COUNT * MAXIZ), 0);
    std::vector<unsigned char> class_seen(static_cast<std::size_t>(NB_COUNT * MAXIZ * MAXKL), 0);
    const auto in_basin = [](int n, int z) { return n >= 1 && n <= NB_COUNT && z >= 1 && z <= IZONE_B(n); };

    for (int line = 0; line < 3; ++line) skip_line();  // date line, empty line, zone header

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
            if (st != ReadStatus::Ok || in.items_read() != 2 + ZONE_STATE_COUNT || !in_basin(n, z)) {
                refuse_record(in, st, last_nb, last_iz);
            }
            check_state_values(zone_values, ZONE_STORE, n, z, 0, 3, in.line_number());
            unsigned char& seen = zone_seen[static_cast<std::size_t>((n - 1) * MAXIZ + (z - 1))];
            if (seen) refuse_read(last_nb, last_iz);
            seen = 1;
            for (int s = 0; s < ZONE_STATE_COUNT; ++s) (*zone[static_cast<std::size_t>(s)])(n, z) = zone_values[s];
        }
    }
    if (RUN_MODE == 0) free_line("NB, IZ fertig");

    skip_line();  // empty line
    skip_line();  // class header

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
                if (st != ReadStatus::Ok || in.items_read() != 3 + CLASS_STATE_COUNT || !in_basin(n, z) || c < 1 ||
                    c > IKL) {
                    refuse_record(in, st, last_nb, last_iz);
                }
                check_state_values(class_values, CLASS_STORE, n, z, c, 4, in.line_number());
                unsigned char& seen =
                    class_seen[static_cast<std::size_t>(((n - 1) * MAXIZ + (z - 1)) * MAXKL + (c - 1))];
                if (seen) refuse_read(last_nb, last_iz);
                seen = 1;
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
