#include "control/defaults_file.hpp"

#include <array>
#include <string>
#include <string_view>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

constexpr int KEY_COUNT = 17;
constexpr int MAX_KEY_LINES = 200;

// The keys in the order in which a key text is tested against them.
constexpr std::array<std::string_view, KEY_COUNT> KEYS = {
    "PROJECTINFO", "DATAFILE",   "PARAFILE",  "IKL",     "NCLASS",       "OUTPUTTYPE",
    "STARTDATE",   "ENDDATE",    "SPINUP",    "SC_FLAG", "RUNOFFFILE",   "STATSFILE",
    "OPTFILE",     "WRITERASTERS", "OUTCONTROL", "ADDFLUXCONT", "ADDFLUXFILE"};

enum Key { PROJECT, DATA, PARA, KL, NCL, OUTTYPE, START, END, SPIN, SCFLAG, RUNOFF, STATS, OPT, RASTERS, OUTCTRL, ADDCONT, ADDFILE };

int match_key(const FixedText<15>& key_text) {
    const std::string_view k = key_text.padded();
    for (int n = 0; n < KEY_COUNT; ++n) {
        const std::string_view name = KEYS[static_cast<std::size_t>(n)];
        if (n == OPT) {
            // OPTFILE only as the whole item: a key text of OPTFILE and a further character is no key.
            if (k.substr(0, 9) == "OPTFILE  ") return n;
            continue;
        }
        if (k.substr(0, name.size()) == name) return n;
    }
    return -1;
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

// File names of the settings must stay inside the working folder.
void check_file_names() {
    const std::pair<std::string_view, std::string> names[] = {
        {"DATAFILE", DATAFILE.str()},     {"PARAFILE", PARAFILE.str()}, {"RUNOFFFILE", RUNOFFFILE.str()},
        {"STATSFILE", STATSFILE.str()},   {"OPTFILE", OPTFILE.str()},   {"WRITERASTERS", ZONES_FILE.str()},
        {"ADDFLUXFILE", ADDFLUXFILE.str()}};
    for (const auto& [key, name] : names) {
        if (!name.empty() && !is_safe_relative_name(name)) {
            const std::string line = free_text("ERROR: the file name of ", key, " in \"defaults.txt\" (", name,
                                               ") must be relative and must not contain \"..\"");
            stop_with_error(2, {line, free_text("Error in defaults file"), free_text("Press key to terminate")});
        }
    }
}

}  // namespace

void read_defaults_file() {
    std::array<bool, KEY_COUNT> found{};
    FreeReader in;
    if (!in.open("input/defaults.txt")) {
        stop_with_error(1, {free_text("Defaults file does not exist"), free_text("Press key to terminate")});
    }
    for (int pass = 0; pass < MAX_KEY_LINES; ++pass) {
        // The key text is cleared first, so a line that begins with a slash is no key.
        FixedText<15> key_text;
        ReadStatus st = in.read({item(key_text)});
        if (st == ReadStatus::EndOfInput) break;
        const int key = match_key(key_text);
        if (key < 0) continue;
        st = read_value(in, key);
        if (st == ReadStatus::EndOfInput) break;
        if (st == ReadStatus::BadItem) stop_with_read_error(in);
        found[static_cast<std::size_t>(key)] = true;
    }
    in.close();
    for (bool f : found) {
        if (!f) stop_with_error(2, {free_text("Error in defaults file"), free_text("Press key to terminate")});
    }
    check_file_names();
}

}  // namespace talven
