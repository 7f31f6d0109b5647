#include "control/error_log.hpp"

#include <cstdio>
#include <string>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/showable_text.hpp"
#include "control/stop.hpp"
#include "control/time_stamp.hpp"

namespace talven {

std::string error_message_line(int number, std::optional<std::string_view> file_name, const OpenFailure& opening) {
    // The file of the message: as given, else as its setting holds it.
    const auto named = [&](std::string_view setting) { return std::string(file_name ? *file_name : setting); };
    const std::string data = named(DATAFILE.trimmed());
    const std::string data_padded = named(DATAFILE.padded());
    switch (number) {
        case 1:
            return " \"defaults.txt\" " + (opening.cause == OpenFailure::Cause::None ? "does not exist" : opening.text()) +
                   " - check input folder";
        case 2: return " Error in \"defaults.txt\" - check file";
        case 3: return " Parameterfile does not exist - check input folder";
        case 4: return " Discharge Datafile \"" + data + "\" does not exist - check input folder";
        case 5: return " Error in \"" + data + "\" - check file";
        case 6: return " Error: cannot find start date in \"" + data_padded + "\" - check file";
        case 7: return " Error: cannot find end date in \"" + data_padded + "\" - check file";
        case 8: return " Error opening input - \"statevar.dmp\" - check input folder";
        case 9: return " Error in \"statevar.dmp\" - check file in input folder";
        case 10: return " Error opening output - \"statevar.dmp\" - check folder";
        case 11: return " Error writing output \"statevar.dmp\" - check calculation settings";
        case 12: return " Error in \"radmat.par\" - check file/input folder";
        case 13: return " Error opening \"MetDefaults.txt\" - check file in input folder";
        case 14: return " Error in opening/reading \"" + named(PRECFILE.trimmed()) + "\" - check file";
        case 15: return " Error in opening/reading \"" + named(TEMPFILE.trimmed()) + "\" - check file";
        case 16: return " Error in opening/reading \"" + named(ETPFILE.trimmed()) + "\" - check file";
        case 17: return " can not find start date in \"" + named(PRECFILE.trimmed()) + "\" - check file";
        case 18: return " can not find start date in \"" + named(TEMPFILE.trimmed()) + "\" - check file";
        case 19: return " can not find start date in \"" + named(ETPFILE.trimmed()) + "\" - check file";
        case 20: return " Error in opening/reading \"" + named(ZONES_FILE.trimmed()) + "\" - check file";
        case 77: return " input folder does not exist!";
        case 88: return " output folder does not exist!";
        default: return {};
    }
}

void write_error_log(std::optional<std::string_view> file_name, const OpenFailure& opening) {
    get_date_time_values(DATE_VALUES);
    std::string text;
    text += PROJECTINFO.trimmed();
    text += ", ";
    put_time_stamp(text);
    text += "\n\n Error #: ";
    fmt::put_i(text, ERROR_NUMBER, 2);
    text += '\n';
    if (ERROR_NUMBER == 5) {
        text += "Error #: ";
        fmt::put_i(text, ERROR_NUMBER, 12);
        text += '\n';
    }
    const std::string message = error_message_line(ERROR_NUMBER, file_name, opening);
    if (!message.empty()) {
        text += message;
        text += '\n';
    }
    text += " program terminated - restart necessary\n";
    // The log is text: a control byte of a name or setting (a NUL byte among them) is written by
    // its name ("<NUL>"), never raw, so the log stays text and shows where the byte stands.
    if (holds_control_byte(text)) text = showable_text(text);

    std::FILE* f = std::fopen("errorfile.log", "wb");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        // The failure being reported must not be lost: it goes to standard error instead.
        console_flush();
        const std::string note = "errorfile.log cannot be written; its content follows:\n" + text;
        std::fwrite(note.data(), 1, note.size(), stderr);
    }
}

namespace {

[[noreturn]] void stop_after_log(std::initializer_list<std::string_view> console_lines, bool wait) {
    for (std::string_view line : console_lines) console_line(line);
    write_partial_results_note();
    if (wait) wait_for_enter();
    stop_program(1);
}

}  // namespace

void stop_with_error(int number, std::initializer_list<std::string_view> console_lines, bool wait) {
    ERROR_NUMBER = number;
    write_error_log();
    stop_after_log(console_lines, wait);
}

void stop_with_open_error(int number, const OpenFailure& why, std::initializer_list<std::string_view> console_lines) {
    ERROR_NUMBER = number;
    write_error_log(std::nullopt, why);
    stop_after_log(console_lines, true);
}

void stop_with_error_naming(int number, std::string_view name_as_written,
                            std::initializer_list<std::string_view> console_lines) {
    ERROR_NUMBER = number;
    write_error_log(name_as_written);
    stop_after_log(console_lines, true);
}

}  // namespace talven
