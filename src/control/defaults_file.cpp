#include "control/defaults_file.hpp"

#include <array>
#include <string>
#include <string_view>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"
#include "control/key_file.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "control/own_output_files.hpp"
#include "control/result_file_names.hpp"

namespace talven {

namespace {

constexpr int KEY_COUNT = 17;

// The keys in the order in which a key text is tested against them.
constexpr std::array<std::string_view, KEY_COUNT> KEYS = {
    "PROJECTINFO", "DATAFILE",   "PARAFILE",  "IKL",     "NCLASS",       "OUTPUTTYPE",
    "STARTDATE",   "ENDDATE",    "SPINUP",    "SC_FLAG", "RUNOFFFILE",   "STATSFILE",
    "OPTFILE",     "WRITERASTERS", "OUTCONTROL", "ADDFLUXCONT", "ADDFLUXFILE"};

enum Key { PROJECT, DATA, PARA, KL, NCL, OUTTYPE, START, END, SPIN, SCFLAG, RUNOFF, STATS, OPT, RASTERS, OUTCTRL, ADDCONT, ADDFILE };

int match_key(std::string_view k) {
    // OPTFILE only as the whole item: a key text of OPTFILE and a further character is no key.
    if (k.substr(0, 9) == "OPTFILE  ") return OPT;
    const int key = key_by_beginning(k, KEYS);
    return key == OPT ? -1 : key;
}

ReadStatus read_value(FreeReader& in, int key) {
    switch (key) {
        case PROJECT: return in.read({item(PROJECTINFO)});
        case DATA: return in.read({item(DATAFILE)});
        case PARA: return in.read({item(PARAFILE)});
        case KL: return in.read({item(IKL)});
        case NCL: return in.read({item(NCLASS)});
        case OUTTYPE: return in.read({item(OUTPUTTYPE)});
        case START:
            return in.read({item(START_YEAR), item(START_MONTH), item(START_DAY), item(START_HOUR), item(START_MINUTE)});
        case END: return in.read({item(END_YEAR), item(END_MONTH), item(END_DAY), item(END_HOUR), item(END_MINUTE)});
        case SPIN: return in.read({item(SPINUP)});
        case SCFLAG: return in.read({item(SC_FLAG)});
        case RUNOFF: return in.read({item(RUNOFFFILE)});
        case STATS: return in.read({item(STATSFILE)});
        case OPT: return in.read({item(OPTFILE)});
        case RASTERS: RASTER_FLAG = 1; return in.read({item(ZONES_FILE)});
        case OUTCTRL: return in.read({item(OUTCONTROL)});
        case ADDCONT: return in.read({item(ADDFLUXCONT)});
        case ADDFILE: return in.read({item(ADDFLUXFILE)});
        default: return ReadStatus::Ok;
    }
}

[[noreturn]] void refuse_defaults(const std::string& line) {
    stop_with_error(ErrorNumber::DefaultsFault,
                    {line, free_text("Error in defaults file"), free_text("Press key to terminate")});
}

// The keys whose values are file names, and the settings that hold them.
constexpr int INPUT_NAME_KEYS[] = {DATA, PARA, RASTERS, ADDFILE};
constexpr int RESULT_KEYS[] = {RUNOFF, STATS, OPT};

Text50& name_setting(int key) {
    switch (key) {
        case DATA: return DATAFILE;
        case PARA: return PARAFILE;
        case ADDFILE: return ADDFLUXFILE;
        case RUNOFF: return RUNOFFFILE;
        case STATS: return STATSFILE;
        default: return OPTFILE;
    }
}

// The characters a name setting holds: 100 for the zones-for-cells file, 50 for the others.
std::size_t name_field(int key) { return key == RASTERS ? Text100::length() : Text50::length(); }

std::string setting_name(int key) { return key == RASTERS ? ZONES_FILE.str() : name_setting(key).str(); }

void set_name(int key, const std::string& name) {
    if (key == RASTERS) {
        ZONES_FILE = name;
    } else {
        name_setting(key) = name;
    }
}

bool is_name_key(int key) {
    for (int k : INPUT_NAME_KEYS)
        if (k == key) return true;
    for (int k : RESULT_KEYS)
        if (k == key) return true;
    return false;
}

// File names as written, by key, without the blanks around a quoted name: a setting holds 50
// characters (100 for WRITERASTERS), and a name is checked whole before it goes there (a longer
// name would be cut to another file's name). Keys not given, or whose value line is a lone slash,
// keep the setting's value.
using WrittenNames = std::array<std::string, KEY_COUNT>;

// Input file names of the settings must stay inside the working folder and fit their setting.
void check_input_file_names(const WrittenNames& names) {
    for (int key : INPUT_NAME_KEYS) {
        const std::string& name = names[static_cast<std::size_t>(key)];
        const NameFault fault = input_name_fault(name, name_field(key));
        if (fault != NameFault::None) {
            refuse_defaults(free_text("ERROR: the file name of ", KEYS[static_cast<std::size_t>(key)], " in \"",
                                      DEFAULTS_NAME, "\" ", name_fault_text(fault, name, name_field(key))));
        }
    }
    for (int key : INPUT_NAME_KEYS) set_name(key, names[static_cast<std::size_t>(key)]);
}

// The result files named in the settings are held to the rule of result names, checked as
// written (the reader would end an unquoted name at a slash: "a/b.txt" would name "a"), and name
// one file each.
void check_result_file_names(const WrittenNames& names) {
    for (int key : RESULT_KEYS) {
        const std::string& name = names[static_cast<std::size_t>(key)];
        const std::string fault = result_name_fault(name, NamedResult::Setting);
        if (!fault.empty())
            refuse_defaults(
                free_text("ERROR: ", KEYS[static_cast<std::size_t>(key)], " in \"", DEFAULTS_NAME, "\": ", fault));
        name_setting(key) = name;
    }
    for (int a : RESULT_KEYS) {
        for (int b : RESULT_KEYS) {
            if (b >= a) break;
            if (name_setting(b) == name_setting(a)) {
                refuse_defaults(free_text("ERROR: ", KEYS[static_cast<std::size_t>(b)], " and ",
                                          KEYS[static_cast<std::size_t>(a)], " in \"", DEFAULTS_NAME,
                                          "\" name the same file ", output_path(name_setting(a).str())));
            }
        }
    }
}

// The settings whose values select a behaviour take only the values that have a meaning.
void check_setting_values() {
    struct Setting {
        std::string_view key;
        int value;
        int lo, hi;
        std::string_view allowed;
    };
    const Setting settings[] = {
        {"OUTPUTTYPE", OUTPUTTYPE, 0, 3, "0, 1, 2 or 3"},
        {"SC_FLAG", SC_FLAG, 0, 1, "0 or 1"},
        {"ADDFLUXCONT", ADDFLUXCONT, 0, 1, "0 or 1"},
        {"NCLASS", NCLASS, 1, 2147483647, "1 or more"},
        {"SPINUP", SPINUP, 0, MAXND - 1, "0 or more and below the number of time steps"},
    };
    for (const Setting& st : settings) {
        if (st.value < st.lo || st.value > st.hi) {
            refuse_defaults(free_text("ERROR: the value of ", st.key, " in \"", DEFAULTS_NAME, "\" must be ",
                                      st.allowed, " (read: ", std::to_string(st.value), ")"));
        }
    }
}

}  // namespace

std::span<const std::string_view> defaults_file_keys() { return KEYS; }

void check_spinup_against_period() {
    if (SPINUP >= IDAY) {
        refuse_defaults(free_text("ERROR: the value of SPINUP in \"", DEFAULTS_NAME,
                                  "\" must be below the number of time steps "
                                  "of the simulation period (read: ",
                                  std::to_string(SPINUP), ", time steps: ", std::to_string(IDAY), ")"));
    }
}

void read_defaults_file() {
    std::array<bool, KEY_COUNT> found{};
    WrittenNames names;
    for (int key = 0; key < KEY_COUNT; ++key)
        if (is_name_key(key)) names[static_cast<std::size_t>(key)] = setting_name(key);
    FreeReader in;
    if (!in.open(input_path(DEFAULTS_NAME))) {
        // A file that exists but is a folder or cannot be opened is named as such, on the console
        // and in the log.
        const OpenFailure& why = in.open_failure();
        stop_with_open_error(ErrorNumber::DefaultsNotOpened, why,
                             {why.missing() ? free_text("Defaults file does not exist")
                                            : free_text("ERROR: \"", input_path(DEFAULTS_NAME), "\" ", why),
                              free_text("Press key to terminate")});
    }
    static const std::string shown_name = "\"" + std::string(DEFAULTS_NAME) + "\"";
    const KeyFile file{shown_name, KEYS, match_key, read_value,
                       [&](int key, const std::string& value_line) {
                           if (is_name_key(key)) settings_file_name(value_line, names[static_cast<std::size_t>(key)]);
                           found[static_cast<std::size_t>(key)] = true;
                       },
                       refuse_defaults, is_name_key};
    const KeyFileEnd end = read_key_file(in, file);
    const bool empty = in.ends_empty();
    if (!end.warning.empty()) console_line(end.warning);
    in.close();
    for (int key = 0; key < KEY_COUNT; ++key) {
        if (found[static_cast<std::size_t>(key)]) continue;
        // The first key not read is named; a file of nothing but blanks is called empty.
        const std::string what = empty ? free_text("ERROR: \"", input_path(DEFAULTS_NAME), "\" is empty")
                                       : free_text("ERROR: \"", DEFAULTS_NAME, "\" gives no value of the key ",
                                                   KEYS[static_cast<std::size_t>(key)]);
        stop_with_error(ErrorNumber::DefaultsFault,
                        {what, free_text("Error in defaults file"), free_text("Press key to terminate")});
    }
    check_input_file_names(names);
    check_setting_values();
    check_result_file_names(names);
}

}  // namespace talven
