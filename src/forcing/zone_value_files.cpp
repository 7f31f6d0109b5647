#include "forcing/zone_value_files.hpp"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"
#include "control/key_file.hpp"
#include "control/model_data.hpp"
#include "control/read_again.hpp"
#include "control/stop.hpp"
#include "forcing/series_dates.hpp"
#include "forcing/zone_record_reader.hpp"

namespace talven {

namespace {

// Memory the records of a calibration period may take, all zone-value files together.
constexpr std::size_t PERIOD_RECORDS_BUDGET = std::size_t{256} << 20;

// ---- input/MetDefaults.txt -------------------------------------------------------------------

enum MetKey { KEY_ASCII_OR_BIN, KEY_PRECFILE, KEY_TEMPFILE, KEY_ETPCONTROL, KEY_ETPFILE, KEY_NONE };

// Keys in the order in which a key word is tested; a word matches when it begins with the name.
constexpr std::array<std::string_view, 5> MET_KEYS = {"ASCIIorBIN", "PRECFILE", "TEMPFILE", "ETPCONTROL", "ETPFILE"};

// The file names of the last read of MetDefaults.txt as written there (PRECFILE, TEMPFILE,
// ETPFILE): a setting holds 50 characters, and a name is checked whole when its file is opened.
std::array<std::string, 3>& met_names_written() {
    static std::array<std::string, 3> names;
    return names;
}

Text50* const MET_NAME_SETTINGS[3] = {&PRECFILE, &TEMPFILE, &ETPFILE};

// What the last read of MetDefaults.txt found of the file-name keys: whether each was given (a key
// not given keeps its setting, empty at the start of the program), and whether key lines stood
// beyond the lines looked at, where a key not given may be.
struct MetNameKeys {
    std::array<bool, 3> given{};
    bool keys_unread = false;
};

MetNameKeys& met_name_keys() {
    static MetNameKeys keys;
    return keys;
}

int met_name_index(const Text50& setting) {
    for (int i = 0; i < 3; ++i)
        if (&setting == MET_NAME_SETTINGS[i]) return i;
    return -1;
}

// ---- The zone-value files of a model run ------------------------------------------------------

// Where the start record of a file was found in an earlier run; valid while the file, its size
// and modification time, the start date, the zone count and the form are unchanged.
struct StartMemo {
    bool valid = false;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    RecordDate start;
    int zones = 0;
    bool binary = false;
    long position = 0;
    long line = 0;
};

// The records of the steps 1..count of a text file, kept between the runs of a calibration so that
// the file is parsed once: they belong to the file and start record of the StartMemo and are
// dropped with it. Filled only by a run that read every record of its period without error.
struct PeriodRecords {
    int count = 0;                   // records kept (0 = none)
    std::vector<RecordDate> dates;   // date of the record of step ND at ND - 1
    std::vector<float> values;       // ZONE_COUNT values of step ND from (ND - 1) * ZONE_COUNT
    bool filling = false;            // this run collects its records
    bool replay = false;             // this run takes its records from here

    void drop() {
        count = 0;
        filling = replay = false;
        dates = {};
        values = {};
    }
};

struct ZoneValueFile {
    ZoneValueFile(const char* s, Text50* n, ErrorNumber re, ErrorNumber se, Array1<float>* r, Array2<float>* z)
        : setting(s), name(n), read_error(re), start_error(se), record(r), zone(z) {}

    const char* setting;     // name of the setting in MetDefaults.txt
    Text50* name;            // file name in input/
    ErrorNumber read_error;  // error number for opening and reading
    ErrorNumber start_error;  // error number for a missing start record
    Array1<float>* record;   // values of the current record by flat zone index
    Array2<float>* zone;     // zone array filled from the record
    int found_start = 0;     // 1 once the start record has been read in this run
    std::string path;
    ZoneRecordReader reader;
    StartMemo memo;
    PeriodRecords kept;
};

struct ZoneValueFiles {
    std::array<ZoneValueFile, 3> file{{
        {"PRECFILE", &PRECFILE, ErrorNumber::PrecipitationFileFault, ErrorNumber::PrecipitationStartMissing,
         &PRECIP_READZV, &DATAPZON_B},
        {"TEMPFILE", &TEMPFILE, ErrorNumber::TemperatureFileFault, ErrorNumber::TemperatureStartMissing, &TEMP_READZV,
         &DATATZON_B},
        {"ETPFILE", &ETPFILE, ErrorNumber::EvapotranspirationFileFault, ErrorNumber::EvapotranspirationStartMissing,
         &ETP_READZV, &DATAEZON_B},
    }};
    int in_use = 0;  // files of the current run: 2, or 3 with the evapotranspiration file
    bool keep_records = false;  // this run keeps (or takes) the records of its period
};

ZoneValueFiles& zone_files() {
    static ZoneValueFiles files;
    return files;
}

void close_zone_files() {
    ZoneValueFiles& z = zone_files();
    for (ZoneValueFile& f : z.file) {
        f.reader.close();
        f.found_start = 0;
        f.kept.replay = false;
        if (f.kept.filling) f.kept.drop();  // a run that did not reach its last step keeps nothing
    }
    z.in_use = 0;
}

[[noreturn]] void stop_reading(const ZoneValueFile& f, const std::string& detail) {
    stop_with_error(f.read_error, {free_text("Error reading ", f.name->str()), free_text(detail)});
}

// A line of a text file that the reader does not take (blank lines without end, a line far too
// long) is refused under the error of the part being read: the start-record search (17..19), the
// records of the period (14..16).
void refuse_lines_not_taken(ZoneValueFile& f) {
    f.reader.set_line_refusal([&f](const FreeReader& r, LineFault fault) {
        if (f.found_start == 0)
            stop_with_error(f.start_error, {free_text("start date not found in ", f.name->str()),
                                            free_text(r.line_fault_text(fault))});
        stop_reading(f, r.line_fault_text(fault));
    });
}

// Opens the file of f.path again from its start; a file that is missing or a folder is named as such.
void reopen_zone_file(ZoneValueFile& f, bool binary) {
    refuse_lines_not_taken(f);
    if (!f.reader.open(f.path, binary, ZONE_COUNT)) {
        stop_with_error(f.read_error, {free_text("Error opening ", f.name->str()),
                                       free_text("ERROR: \"", f.path, "\" (", f.setting, " in ", MET_DEFAULTS_NAME,
                                                 ") ", f.reader.open_failure())});
    }
}

// The name as written in MetDefaults.txt must not be empty, must fit its setting and stay inside
// input/; else the file is not opened: "Error opening " with the name as written (empty when the
// key is not given; a longer name whole, never cut to another file's name), then what is wrong
// with it. The log names the file as written.
void check_zone_file_name(const ZoneValueFile& f) {
    const std::string& name = met_file_name(*f.name);
    const NameFault fault = input_name_fault(name, Text50::length());
    if (fault == NameFault::None) return;
    stop_with_error_naming(f.read_error, name,
                           {free_text("Error opening ", name), met_name_fault_line(*f.name, f.setting, fault)});
}

// A file that will be read again from its start must be a regular file (see read_again.hpp):
// refused with its error number, before it is opened, saying why it is needed again.
void refuse_unless_readable_again(const ZoneValueFile& f, const std::string& path, std::string_view reason) {
    const std::string setting = " (" + std::string(f.setting) + " in " + std::string(MET_DEFAULTS_NAME) + ")";
    const std::string refusal = read_again_refusal(path, {"ERROR: ", setting, reason});
    if (!refusal.empty())
        stop_with_error(f.read_error, {free_text("Error opening ", f.name->str()), free_text(refusal)});
}

constexpr std::string_view CALIBRATION_READS_AGAIN = "a calibration reads it again for every model run";

void open_zone_file(ZoneValueFile& f, bool binary) {
    f.path = input_path(f.name->str());
    // Every run of a calibration opens the file anew and takes it from its start.
    if (RUN_MODE == 1) refuse_unless_readable_again(f, f.path, CALIBRATION_READS_AGAIN);
    reopen_zone_file(f, binary);
}

bool memo_fits(const ZoneValueFile& f, const struct stat& st, bool binary) {
    const StartMemo& m = f.memo;
    return m.valid && m.path == f.path && m.device == st.st_dev && m.inode == st.st_ino && m.size == st.st_size &&
           m.mtime.tv_sec == st.st_mtim.tv_sec && m.mtime.tv_nsec == st.st_mtim.tv_nsec && is_period_start(m.start) &&
           m.zones == ZONE_COUNT && m.binary == binary;
}

// Starts collecting the records of this run when the calibration keeps them.
void begin_keeping(ZoneValueFile& f) {
    if (!zone_files().keep_records) return;
    PeriodRecords& k = f.kept;
    k.count = 0;
    k.filling = true;
    k.dates.resize(static_cast<std::size_t>(IDAY));
    k.values.resize(static_cast<std::size_t>(IDAY) * static_cast<std::size_t>(ZONE_COUNT));
}

// Keeps the record of step ND just read (date and the values of the record array).
void keep_record(ZoneValueFile& f, const RecordDate& date, int ND) {
    PeriodRecords& k = f.kept;
    if (!k.filling) return;
    const std::size_t n = static_cast<std::size_t>(ZONE_COUNT);
    k.dates[static_cast<std::size_t>(ND - 1)] = date;
    std::memcpy(k.values.data() + static_cast<std::size_t>(ND - 1) * n, &(*f.record)(1), n * sizeof(float));
}

// Puts the kept record of step ND into the record array; returns its date.
RecordDate take_kept_record(ZoneValueFile& f, int ND) {
    const PeriodRecords& k = f.kept;
    const std::size_t n = static_cast<std::size_t>(ZONE_COUNT);
    std::memcpy(&(*f.record)(1), k.values.data() + static_cast<std::size_t>(ND - 1) * n, n * sizeof(float));
    return k.dates[static_cast<std::size_t>(ND - 1)];
}

// Reads the start record of a file into its record array. When the file and its start record are
// those of an earlier run, the kept records of the period are taken if there are any, else the
// start record is read from its remembered byte position; otherwise the file is searched from its
// beginning, every record before the start record read in full and dropped, as long as the
// search takes them (StartRecordSearch: within its capacity, whatever their dates).
void find_start_record(ZoneValueFile& f) {
    float* values = &(*f.record)(1);
    RecordDate date;
    struct stat st {};
    const bool have_stat = ::stat(f.path.c_str(), &st) == 0;
    const bool binary = f.reader.binary();
    if (have_stat && memo_fits(f, st, binary)) {
        if (f.kept.count == IDAY && zone_files().keep_records) {
            f.kept.replay = true;
            take_kept_record(f, 1);
            f.found_start = 1;
            return;
        }
        if (f.reader.seek(f.memo.position, f.memo.line) &&
            f.reader.read(date, values, ZONE_COUNT) == ZoneRecordStatus::Ok && is_period_start(date)) {
            f.found_start = 1;
            begin_keeping(f);
            keep_record(f, date, 1);
            return;
        }
        f.memo.valid = false;
        reopen_zone_file(f, binary);
    }
    f.kept.drop();  // kept records belong to the remembered start record only
    StartRecordSearch search;
    for (;;) {
        const long position = f.reader.position();
        const long line = f.reader.line();
        switch (f.reader.read(date, values, ZONE_COUNT)) {
            case ZoneRecordStatus::Ok: break;
            case ZoneRecordStatus::End:
                // An empty file is named as such, under the same number.
                if (f.reader.ends_empty())
                    stop_with_error(f.start_error, {free_text("start date not found in ", f.name->str()),
                                                    free_text("ERROR: \"", f.path, "\" (", f.setting, " in ",
                                                              MET_DEFAULTS_NAME, ") is empty")});
                stop_with_error(f.start_error, {free_text("start date not found in ", f.name->str()),
                                                free_text(search.why_missing(f.path, f.reader.last_record_place()))});
            case ZoneRecordStatus::Short:
                // The file ends inside a record (or a slash cuts one short) before the start record.
                stop_with_error(f.start_error, {free_text("start date not found in ", f.name->str()),
                                                free_text(f.reader.short_record_text(f.path, {}, true))});
            case ZoneRecordStatus::BadValue: stop_reading(f, f.reader.bad_value_text(f.path));
        }
        switch (search.take(date)) {
            case StartRecordSearch::Verdict::Start: break;
            case StartRecordSearch::Verdict::Before: continue;
            case StartRecordSearch::Verdict::Ended:
                stop_with_error(f.start_error, {free_text("start date not found in ", f.name->str()),
                                                free_text(search.why_ended(f.path, f.reader.last_whole_record()))});
        }
        f.found_start = 1;
        if (have_stat) {
            f.memo = StartMemo{true, f.path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, date,
                               ZONE_COUNT, binary, position, line};
            begin_keeping(f);
            keep_record(f, date, 1);
        }
        return;
    }
}

// A record of step ND that cannot be taken. Where the record of step ND - 1 before it went on into
// a line and ended inside it, before more values (a line of it held fewer values than a record,
// and it took the first values of this one), that record is named at its own lines.
[[noreturn]] void refuse_step_record(const ZoneValueFile& f, int ND, const std::string& detail) {
    if (ND > 1 && f.reader.earlier_record_cut_inside_a_line())
        stop_reading(f, f.reader.cut_inside_a_line_text(f.path, step_record_words(ND - 1), step_record_words(ND)));
    stop_reading(f, detail);
}

// The record of step ND (standing at `at`; a kept record at no place) must carry the date of the step.
void check_step_date(const ZoneValueFile& f, const RecordDate& date, int ND, const RecordSpan& at) {
    if (!is_step_date(date, ND))
        refuse_step_record(f, ND, step_record_with_other_date(date, ND, f.path, at, f.reader.layout()));
}

// Reads the record of step ND (after the start record): complete, and with the date of the step.
void read_step_record(ZoneValueFile& f, int ND) {
    if (f.kept.replay) {
        check_step_date(f, take_kept_record(f, ND), ND, {});
        return;
    }
    RecordDate date;
    switch (f.reader.read(date, &(*f.record)(1), ZONE_COUNT)) {
        case ZoneRecordStatus::Ok: break;
        case ZoneRecordStatus::End:
            refuse_step_record(f, ND, ends_before_text(f.path, f.reader.last_record_place(), ND - 1,
                                                       f.reader.last_whole_record(), f.reader.layout(),
                                                       step_record_words(ND)));
        case ZoneRecordStatus::Short: refuse_step_record(f, ND, f.reader.short_record_text(f.path, step_record_words(ND)));
        case ZoneRecordStatus::BadValue:
            refuse_step_record(f, ND, f.reader.bad_value_text(f.path, step_record_words(ND)));
    }
    check_step_date(f, date, ND, f.reader.last_whole_record());
    keep_record(f, date, ND);
}

// Whether this run keeps the records of its period: in a calibration, for text files, when the
// records of all files in use fit the budget.
bool decide_keeping(const ZoneValueFiles& z, bool binary) {
    const std::size_t per_step = static_cast<std::size_t>(ZONE_COUNT) * sizeof(float) + sizeof(RecordDate);
    const std::size_t need = static_cast<std::size_t>(z.in_use) * static_cast<std::size_t>(IDAY) * per_step;
    return RUN_MODE == 1 && !binary && IDAY >= 1 && need <= PERIOD_RECORDS_BUDGET;
}

void begin_run() {
    close_zone_files();
    read_met_defaults(ASCIIorBIN);
    ZoneValueFiles& z = zone_files();
    const bool binary = ASCIIorBIN == 1;
    z.in_use = ETPCONTROL == 1 ? 3 : 2;

    // The names as written, before any file is opened (a control byte is shown by its name).
    if (RUN_MODE == 0) {
        free_line(binary ? "open and read binary zone values from " : "open and read ASCII zone values from ");
        for (int i = 0; i < z.in_use; ++i) free_line(met_file_name(*z.file[static_cast<std::size_t>(i)].name));
        console_line("");
    }

    const int k = first_flat_index_without_zone();
    if (k != 0) {
        stop_after_lines({free_text("ERROR: zone-value files cannot be read: ", flat_zone_fault_text(k))});
    }

    z.keep_records = decide_keeping(z, binary);
    for (int i = 0; i < 3; ++i) {
        if (!z.keep_records || i >= z.in_use) z.file[static_cast<std::size_t>(i)].kept.drop();
    }

    // Opened in order, precipitation first: the first that cannot be opened stops the run.
    for (int i = 0; i < z.in_use; ++i) {
        ZoneValueFile& f = z.file[static_cast<std::size_t>(i)];
        check_zone_file_name(f);
        open_zone_file(f, binary);
    }
}

// Error 13: its two lines, then what is wrong with the file.
[[noreturn]] void refuse_met_defaults(const std::string& line) {
    stop_with_error(ErrorNumber::MetDefaultsFault, {"", free_text("Error opening ", MET_DEFAULTS_NAME), line});
}

}  // namespace

std::span<const std::string_view> met_defaults_keys() { return MET_KEYS; }

const std::string& met_file_name(const Text50& setting) {
    const int i = met_name_index(setting);
    if (i >= 0) return met_names_written()[static_cast<std::size_t>(i)];
    static const std::string none;
    return none;
}

std::string met_name_fault_line(const Text50& setting, std::string_view key, NameFault fault) {
    const int i = met_name_index(setting);
    const MetNameKeys& keys = met_name_keys();
    if (fault == NameFault::Empty && i >= 0 && !keys.given[static_cast<std::size_t>(i)]) {
        return key_not_given_text(MET_DEFAULTS_NAME, key, keys.keys_unread);
    }
    return free_text("ERROR: the file name of ", key, " in ", MET_DEFAULTS_NAME, " ",
                     name_fault_text(fault, met_file_name(setting), Text50::length()));
}

void read_met_defaults(int& ascii_or_bin) {
    for (std::size_t i = 0; i < 3; ++i) met_names_written()[i] = MET_NAME_SETTINGS[i]->str();
    MetNameKeys& name_keys = met_name_keys();
    name_keys = MetNameKeys{};
    FreeReader in;
    if (!in.open(input_path(MET_DEFAULTS_NAME)))
        refuse_met_defaults(free_text("ERROR: \"", input_path(MET_DEFAULTS_NAME), "\" ", in.open_failure()));
    const auto read_value = [&](FreeReader& r, int key) {
        switch (static_cast<MetKey>(key)) {
            case KEY_ASCII_OR_BIN: return r.read({item(ascii_or_bin)});
            case KEY_PRECFILE: return r.read({item(PRECFILE)});
            case KEY_TEMPFILE: return r.read({item(TEMPFILE)});
            case KEY_ETPCONTROL: return r.read({item(ETPCONTROL)});
            case KEY_ETPFILE: return r.read({item(ETPFILE)});
            case KEY_NONE: break;
        }
        return ReadStatus::Ok;
    };
    const auto take = [&](int key, const std::string& value_line) {
        // A file name is taken as written on its value line (the setting would cut a longer one).
        const int name_index = key == KEY_PRECFILE ? 0 : key == KEY_TEMPFILE ? 1 : key == KEY_ETPFILE ? 2 : -1;
        if (name_index >= 0) {
            std::string& written = met_names_written()[static_cast<std::size_t>(name_index)];
            if (settings_file_name(value_line, written)) *MET_NAME_SETTINGS[name_index] = written;
            name_keys.given[static_cast<std::size_t>(name_index)] = true;
        }
    };
    const KeyFile file{MET_DEFAULTS_NAME, MET_KEYS,
                       [](std::string_view key_text) { return key_by_beginning(key_text, MET_KEYS); }, read_value,
                       take, refuse_met_defaults,
                       [](int key) { return key == KEY_PRECFILE || key == KEY_TEMPFILE || key == KEY_ETPFILE; }};
    const KeyFileEnd end = read_key_file(in, file);
    name_keys.keys_unread = end.keys_unread;
    // Without a key line no zone-value file is named: say so, rather than refuse the empty names;
    // the line says where keys are looked for, in place of the warning of a key beyond them.
    if (!end.key_line) {
        refuse_met_defaults(free_text("ERROR: \"", input_path(MET_DEFAULTS_NAME), "\" ",
                                      in.ends_empty() ? "is empty"
                                                      : "holds none of the keys ASCIIorBIN, PRECFILE, "
                                                        "TEMPFILE, ETPCONTROL, ETPFILE",
                                      end.keys_unread ? beyond_lines_looked_at_words("they") : ""));
    }
    // Read again by every model run of a calibration: a warning is said once.
    static std::string warning_said;
    if (!end.warning.empty() && end.warning != warning_said) {
        console_line(end.warning);
        warning_said = end.warning;
    }
}

void check_zone_files_readable_again(bool temperature_only, std::string_view reason) {
    // The names of the files; the form switch is left to the readers that use it.
    int ascii_or_bin = ASCIIorBIN;
    read_met_defaults(ascii_or_bin);
    ZoneValueFiles& z = zone_files();
    const int in_use = ETPCONTROL == 1 ? 3 : 2;
    for (int i = 0; i < in_use; ++i) {
        const ZoneValueFile& f = z.file[static_cast<std::size_t>(i)];
        if (temperature_only && f.name != &TEMPFILE) continue;
        // A name that leads outside input/ is refused by the reader that opens the file.
        const std::string& name = met_file_name(*f.name);
        if (input_name_fault(name, Text50::length()) == NameFault::None)
            refuse_unless_readable_again(f, input_path(name), reason);
    }
}

namespace {

// The values of the records of a step, kept for its zones: by step parity, so that the records of
// the next step can be read while the zones of this one take theirs.
struct StepRecords {
    int ND = 0;     // step whose values these are (0: none)
    int files = 0;  // files read for the step
    std::array<std::vector<float>, 3> value;  // ZONE_COUNT values of each file, flat zone k at k - 1
};

std::array<StepRecords, 2>& step_records() {
    static std::array<StepRecords, 2> slots;
    return slots;
}

}  // namespace

void read_zone_meteo_records(int ND) {
    ZoneValueFiles& z = zone_files();
    if (ND == 1) begin_run();
    if (z.in_use == 0) {
        stop_with_message("ERROR: zone values of step " + std::to_string(ND) + " asked for before step 1 of a model run");
    }
    StepRecords& slot = step_records()[static_cast<std::size_t>(ND & 1)];
    slot.ND = 0;
    const std::size_t n = static_cast<std::size_t>(ZONE_COUNT);
    for (int i = 0; i < z.in_use; ++i) {
        ZoneValueFile& f = z.file[static_cast<std::size_t>(i)];
        if (f.found_start == 0) {
            find_start_record(f);
            if (RUN_MODE == 0) free_line("Found start date in ", f.name->str());
        } else {
            read_step_record(f, ND);
        }
        std::vector<float>& values = slot.value[static_cast<std::size_t>(i)];
        values.resize(n);
        std::memcpy(values.data(), &(*f.record)(1), n * sizeof(float));
    }
    slot.files = z.in_use;
    slot.ND = ND;
    if (ND == IDAY) {
        // The whole period was read without error: its records are kept for the next run.
        for (ZoneValueFile& f : z.file) {
            if (f.kept.filling) {
                f.kept.filling = false;
                f.kept.count = IDAY;
            }
        }
        close_zone_files();
    }
}

ZoneMeteoOfStep zone_meteo_of_step(int ND) {
    const StepRecords& slot = step_records()[static_cast<std::size_t>(ND & 1)];
    if (slot.ND != ND) stop_with_message("ERROR: zone values of step " + std::to_string(ND) + " taken before they were read");
    ZoneMeteoOfStep m;
    m.files = slot.files;
    for (int i = 0; i < slot.files; ++i) {
        m.value[i] = slot.value[static_cast<std::size_t>(i)].data();
        m.zone[i] = zone_files().file[static_cast<std::size_t>(i)].zone;
    }
    return m;
}

}  // namespace talven
