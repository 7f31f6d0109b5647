#include "control/defaults_file.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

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
#include "control/result_name_question.hpp"
#include "control/table_checks.hpp"

namespace talven {

namespace {

// What the value of a key is: settings read as they stand, or the name of a file, which is taken
// as written and checked whole before it goes to its setting.
enum class Value { Settings, InputName, ResultName };

// Which runs use the file a key names: a name is refused only where its file is used (a name of
// the additional-inflow file where ADDFLUXCONT is 1; the monitor file's name in a calibration,
// which checks it itself).
enum class Use { EveryRun, AddedInflows, Calibration };

// The setting that holds a file name.
struct NameSetting {
    std::size_t field = 0;                             // the characters it holds
    std::string (*get)() = nullptr;                    // its text, without the trailing blanks
    void (*set)(const std::string& name) = nullptr;
};

// One key of the file.
struct DefaultsKey {
    std::string_view text;               // the key as written in the file
    ReadStatus (*read)(FreeReader& in);  // reads its value line into its settings
    Value value = Value::Settings;
    NameSetting name{};                  // the setting of a file name
    // What the key text must begin with, when that is more than the key: a text of OPTFILE and a
    // further character is no key.
    std::string_view beginning{};
    Use use = Use::EveryRun;
    // An empty name is left to the test of the file in the set-up, which stops with the file's own
    // error (the parameter and the data file: 3, 4).
    bool empty_tested_at_set_up = false;
};

template <auto&... SETTING>
ReadStatus read_into(FreeReader& in) {
    return in.read({item(SETTING)...});
}

// A key whose value line gives settings, read in the order given.
template <auto& SETTING, auto&... MORE>
constexpr DefaultsKey settings(std::string_view text) {
    return {text, read_into<SETTING, MORE...>};
}

template <auto& SETTING>
constexpr NameSetting name_setting() {
    return {std::remove_cvref_t<decltype(SETTING)>::length(), [] { return SETTING.str(); },
            [](const std::string& name) { SETTING = name; }};
}

// A key whose value names a file in input/, held by SETTING.
template <auto& SETTING>
constexpr DefaultsKey input_name(std::string_view text, ReadStatus (*read)(FreeReader&) = read_into<SETTING>,
                                 Use use = Use::EveryRun) {
    return {text, read, Value::InputName, name_setting<SETTING>(), {}, use};
}

// The same for a file that the set-up tests (and refuses when its name is empty).
template <auto& SETTING>
constexpr DefaultsKey set_up_input_name(std::string_view text) {
    DefaultsKey key = input_name<SETTING>(text);
    key.empty_tested_at_set_up = true;
    return key;
}

// A key whose value names a result file in output/, held by SETTING.
template <auto& SETTING>
constexpr DefaultsKey result_name(std::string_view text, std::string_view beginning = {}, Use use = Use::EveryRun) {
    return {text, read_into<SETTING>, Value::ResultName, name_setting<SETTING>(), beginning, use};
}

// The zones-for-cells file: naming it switches the grid files on (the file itself may switch them
// off again).
ReadStatus read_zones_file_name(FreeReader& in) {
    RASTER_FLAG = 1;
    return read_into<ZONES_FILE>(in);
}

// The keys in the order in which a key text is tested against them.
constexpr DefaultsKey DEFAULTS_KEYS[] = {
    settings<PROJECTINFO>("PROJECTINFO"),
    set_up_input_name<DATAFILE>("DATAFILE"),
    set_up_input_name<PARAFILE>("PARAFILE"),
    settings<IKL>("IKL"),
    settings<NCLASS>("NCLASS"),
    settings<OUTPUTTYPE>("OUTPUTTYPE"),
    settings<START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE>("STARTDATE"),
    settings<END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE>("ENDDATE"),
    settings<SPINUP>("SPINUP"),
    settings<SC_FLAG>("SC_FLAG"),
    result_name<RUNOFFFILE>("RUNOFFFILE"),
    result_name<STATSFILE>("STATSFILE"),
    result_name<OPTFILE>("OPTFILE", "OPTFILE  ", Use::Calibration),
    input_name<ZONES_FILE>("WRITERASTERS", read_zones_file_name),
    settings<OUTCONTROL>("OUTCONTROL"),
    settings<ADDFLUXCONT>("ADDFLUXCONT"),
    input_name<ADDFLUXFILE>("ADDFLUXFILE", read_into<ADDFLUXFILE>, Use::AddedInflows),
};

constexpr std::size_t KEY_COUNT = std::size(DEFAULTS_KEYS);

template <class Column>
constexpr auto column(Column of_key) {
    std::array<std::string_view, KEY_COUNT> texts{};
    for (std::size_t k = 0; k < KEY_COUNT; ++k) texts[k] = of_key(DEFAULTS_KEYS[k]);
    return texts;
}
constexpr auto KEYS = column([](const DefaultsKey& key) { return key.text; });
constexpr auto BEGINNINGS =
    column([](const DefaultsKey& key) { return key.beginning.empty() ? key.text : key.beginning; });

// Whether a key text, in the 15 characters of a key line (padded with blanks), begins with `beginning`.
constexpr bool key_text_begins(std::string_view text, std::string_view beginning) {
    if (text.size() > 15 || beginning.size() > 15) return false;
    for (std::size_t i = 0; i < beginning.size(); ++i)
        if ((i < text.size() ? text[i] : ' ') != beginning[i]) return false;
    return true;
}

// Every key is matched by its own text written alone, and by no key tested before it.
constexpr bool keys_reachable() {
    for (std::size_t k = 0; k < KEY_COUNT; ++k) {
        if (KEYS[k].empty() || !key_text_begins(KEYS[k], BEGINNINGS[k])) return false;
        for (std::size_t earlier = 0; earlier < k; ++earlier)
            if (key_text_begins(KEYS[k], BEGINNINGS[earlier])) return false;
    }
    return true;
}
static_assert(keys_reachable(), "a key of defaults.txt can never be matched");

const DefaultsKey& key_of(int key) { return DEFAULTS_KEYS[static_cast<std::size_t>(key)]; }

int match_key(std::string_view k) { return key_by_beginning(k, BEGINNINGS); }

ReadStatus read_value(FreeReader& in, int key) { return key_of(key).read(in); }

bool is_name_key(int key) { return key_of(key).value != Value::Settings; }

// Whether the run uses the file a key names, as far as defaults.txt tells (a calibration is chosen
// later, and checks the monitor file's name itself).
bool file_used(std::size_t key) {
    switch (DEFAULTS_KEYS[key].use) {
        case Use::EveryRun: return true;
        case Use::AddedInflows: return ADDFLUXCONT == 1;
        case Use::Calibration: return false;
    }
    return true;
}

// The line that refuses a name whose line opens a quote and does not close it.
std::string open_quote_text(std::size_t key) { return free_text("ERROR: ", open_quote_words(KEYS[key])); }

// Error 2: its two lines, then the line that says what is wrong.
[[noreturn]] void refuse_defaults(const std::string& line) {
    stop_with_error(ErrorNumber::DefaultsFault,
                    {free_text("Error in defaults file"), free_text("Press key to terminate"), line});
}

// File names as written, by key, without the blanks around a quoted name: a setting holds 50
// characters (100 for WRITERASTERS), and a name is checked whole before it goes there (a longer
// name would be cut to another file's name). Keys not given, or whose value line begins with an
// unquoted slash ("/", "/x.txt"), keep the setting's value. A key read last from a line that opens
// a quote and does not close it is marked: its name is refused where its file is used (at once,
// while the file is read, for a file of every run).
using WrittenNames = std::array<std::string, KEY_COUNT>;
using QuotesLeftOpen = std::array<bool, KEY_COUNT>;

// Input file names of the settings must stay inside the working folder and fit their setting. An
// empty name of the parameter or data file is left to the test of that file in the set-up, which
// stops with the file's own error (3, 4).
void check_input_file_names(const WrittenNames& names, const QuotesLeftOpen& quote_open) {
    for (std::size_t key = 0; key < KEY_COUNT; ++key) {
        if (DEFAULTS_KEYS[key].value != Value::InputName || !file_used(key)) continue;
        if (quote_open[key]) refuse_defaults(open_quote_text(key));
        const std::size_t field = DEFAULTS_KEYS[key].name.field;
        const NameFault fault = input_name_fault(names[key], field);
        if (fault != NameFault::None && !(fault == NameFault::Empty && DEFAULTS_KEYS[key].empty_tested_at_set_up)) {
            refuse_defaults(free_text("ERROR: the file name of ", KEYS[key], " in \"", DEFAULTS_NAME, "\" ",
                                      name_fault_text(fault, names[key], field)));
        }
    }
    for (std::size_t key = 0; key < KEY_COUNT; ++key)
        if (DEFAULTS_KEYS[key].value == Value::InputName) DEFAULTS_KEYS[key].name.set(names[key]);
}

// The result files named in the settings are held to the rule of result names, checked whole
// (the setting would cut a longer name), and name one file each.
void check_result_file_names(const WrittenNames& names) {
    for (std::size_t key = 0; key < KEY_COUNT; ++key) {
        if (DEFAULTS_KEYS[key].value != Value::ResultName) continue;
        DEFAULTS_KEYS[key].name.set(names[key]);
        if (!file_used(key)) continue;
        const std::string fault = result_name_fault(names[key], NamedResult::Setting);
        if (!fault.empty()) refuse_defaults(free_text("ERROR: ", KEYS[key], " in \"", DEFAULTS_NAME, "\": ", fault));
    }
    const auto checked = [](std::size_t key) { return DEFAULTS_KEYS[key].value == Value::ResultName && file_used(key); };
    for (std::size_t a = 0; a < KEY_COUNT; ++a) {
        if (!checked(a)) continue;
        const std::string name_a = DEFAULTS_KEYS[a].name.get();
        for (std::size_t b = 0; b < a; ++b) {
            if (!checked(b) || !same_result_file(DEFAULTS_KEYS[b].name.get(), name_a)) continue;
            refuse_defaults(free_text("ERROR: ", KEYS[b], " and ", KEYS[a], " in \"", DEFAULTS_NAME,
                                      "\" name the same file ", output_path(name_a)));
        }
    }
}

NameAsWritten& monitor_name() {
    static NameAsWritten name;
    return name;
}

}  // namespace

std::span<const std::string_view> defaults_file_keys() { return KEYS; }

const NameAsWritten& monitor_file_name_as_written() { return monitor_name(); }

void check_monitor_file_name() {
    for (std::size_t key = 0; key < KEY_COUNT; ++key) {
        if (DEFAULTS_KEYS[key].use != Use::Calibration) continue;
        if (monitor_name().quote_left_open) refuse_defaults(open_quote_text(key));
        const std::string fault = taken_name_fault(monitor_name().name, NamedResult::Monitor);
        if (!fault.empty()) refuse_defaults(free_text("ERROR: ", KEYS[key], " in \"", DEFAULTS_NAME, "\": ", fault));
    }
}

std::string open_quote_words(std::string_view key) {
    return "the file name of " + std::string(key) + " in \"" + std::string(DEFAULTS_NAME) + "\" " +
           std::string(OPEN_QUOTE_TEXT);
}

void read_defaults_file() {
    std::array<bool, KEY_COUNT> found{};
    QuotesLeftOpen quote_open{};
    WrittenNames names;
    for (std::size_t key = 0; key < KEY_COUNT; ++key)
        if (DEFAULTS_KEYS[key].value != Value::Settings) names[key] = DEFAULTS_KEYS[key].name.get();
    FreeReader in;
    if (!in.open(input_path(DEFAULTS_NAME))) {
        // Error 1's two lines; a file that exists but is a folder or cannot be opened is then
        // named as such.
        const OpenFailure& why = in.open_failure();
        const std::string first = free_text("Defaults file does not exist");
        const std::string second = free_text("Press key to terminate");
        if (why.missing()) stop_with_error(ErrorNumber::DefaultsNotOpened, {first, second});
        stop_with_error(ErrorNumber::DefaultsNotOpened,
                        {first, second, free_text("ERROR: \"", input_path(DEFAULTS_NAME), "\" ", why)});
    }
    static const std::string shown_name = "\"" + std::string(DEFAULTS_NAME) + "\"";
    const KeyFile file{shown_name, KEYS, match_key, read_value,
                       [&](int key, const std::string& value_line) {
                           const auto k = static_cast<std::size_t>(key);
                           if (is_name_key(key)) {
                               settings_file_name(value_line, names[k]);
                               quote_open[k] = first_item_quote_left_open(value_line);
                           }
                           found[k] = true;
                       },
                       refuse_defaults,
                       // A name of a file of every run is refused at its line when its quote is left open.
                       [](int key) { return is_name_key(key) && key_of(key).use == Use::EveryRun; }};
    const KeyFileEnd end = read_key_file(in, file);
    const bool empty = in.ends_empty();
    in.close();
    // A key not given stops the program, its line in place of the warning: the key whose value the
    // file ends before, else the first key not read; a file of nothing but blanks is called empty.
    int missing = end.cut_key >= 0 && !found[static_cast<std::size_t>(end.cut_key)] ? end.cut_key : -1;
    for (std::size_t key = 0; key < KEY_COUNT && missing < 0; ++key)
        if (!found[key]) missing = static_cast<int>(key);
    if (missing >= 0) {
        refuse_defaults(empty ? free_text("ERROR: \"", input_path(DEFAULTS_NAME), "\" is empty")
                              : key_not_given_text(file, end, missing));
    }
    check_input_file_names(names, quote_open);
    check_result_file_names(names);
    for (std::size_t key = 0; key < KEY_COUNT; ++key) {
        if (DEFAULTS_KEYS[key].use == Use::Calibration) monitor_name() = {names[key], quote_open[key]};
    }
    // A key not taken is said once the file is taken: a stop of the file writes its own lines first.
    if (!end.warning.empty()) console_line(end.warning);
}

}  // namespace talven
