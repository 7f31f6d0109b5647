#include "control/error_log.hpp"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/showable_text.hpp"
#include "control/stop.hpp"
#include "control/time_stamp.hpp"

namespace talven {

std::string error_message_line(int number, std::optional<std::string_view> file_name) {
    // The file of the message: as given, else as its setting holds it, without trailing blanks.
    const auto named = [&](std::string_view setting) { return std::string(file_name ? *file_name : setting); };
    const std::string data = named(DATAFILE.trimmed());
    const auto data_padded = [&] {
        std::string padded;
        fmt::put_a(padded, data, static_cast<int>(std::max(data.size(), Text50::length())));
        return padded;
    };
    // A fixed input name in double quotes.
    const auto quoted = [](std::string_view fixed) { return "\"" + std::string(fixed) + "\""; };
    using E = ErrorNumber;
    switch (static_cast<E>(number)) {
        // A file of the set-up that could not be opened (missing, a folder, unreadable) has one
        // message; the console's own line names the cause.
        case E::DefaultsNotOpened: return " " + quoted(DEFAULTS_NAME) + " does not exist - check input folder";
        case E::DefaultsFault: return " Error in " + quoted(DEFAULTS_NAME) + " - check file";
        case E::ParameterFileNotTaken: return " Parameterfile does not exist - check input folder";
        case E::DataFileNotOpened: return " Discharge Datafile \"" + data + "\" does not exist - check input folder";
        case E::DataFileFault: return " Error in \"" + data + "\" - check file";
        // The search for the period names the data file as its setting holds it, padded with blanks
        // to the 50 characters of the setting.
        case E::DataStartMissing: return " Error: cannot find start date in \"" + data_padded() + "\" - check file";
        case E::DataEndMissing: return " Error: cannot find end date in \"" + data_padded() + "\" - check file";
        case E::StateFileNotOpened:
            return " Error opening input - " + quoted(STATE_FILE_NAME) + " - check input folder";
        case E::StateFileFault: return " Error in " + quoted(STATE_FILE_NAME) + " - check file in input folder";
        case E::StateFileNotCreated: return " Error opening output - " + quoted(STATE_FILE_NAME) + " - check folder";
        case E::StateFileNotWritten:
            return " Error writing output " + quoted(STATE_FILE_NAME) + " - check calculation settings";
        case E::RadiationTableFault: return " Error in " + quoted(RADIATION_TABLE_NAME) + " - check file/input folder";
        case E::MetDefaultsFault:
            return " Error opening " + quoted(MET_DEFAULTS_NAME) + " - check file in input folder";
        case E::PrecipitationFileFault:
            return " Error in opening/reading \"" + named(PRECFILE.trimmed()) + "\" - check file";
        case E::TemperatureFileFault:
            return " Error in opening/reading \"" + named(TEMPFILE.trimmed()) + "\" - check file";
        case E::EvapotranspirationFileFault:
            return " Error in opening/reading \"" + named(ETPFILE.trimmed()) + "\" - check file";
        case E::PrecipitationStartMissing:
            return " can not find start date in \"" + named(PRECFILE.trimmed()) + "\" - check file";
        case E::TemperatureStartMissing:
            return " can not find start date in \"" + named(TEMPFILE.trimmed()) + "\" - check file";
        case E::EvapotranspirationStartMissing:
            return " can not find start date in \"" + named(ETPFILE.trimmed()) + "\" - check file";
        case E::ZonesForCellsFault:
            return " Error in opening/reading \"" + named(ZONES_FILE.trimmed()) + "\" - check file";
        case E::InputFolderMissing: return " input folder does not exist!";
        case E::OutputFolderMissing: return " output folder does not exist!";
    }
    return {};
}

void write_error_log(std::optional<std::string_view> file_name) {
    get_date_time_values(DATE_VALUES);
    std::string text;
    // What an input gives the log (the title, a file name as written) stands as written, save what
    // would break the log's lines.
    text += line_kept_text(PROJECTINFO.trimmed());
    text += ", ";
    put_time_stamp(text);
    text += "\n\n Error #: ";
    fmt::put_i(text, ERROR_NUMBER, 2);
    text += '\n';
    // The data file's column list (5) names its number a second time, without the leading blank.
    if (ERROR_NUMBER == number_of(ErrorNumber::DataFileFault)) {
        text += "Error #: ";
        fmt::put_i(text, ERROR_NUMBER, 12);
        text += '\n';
    }
    const std::string message = error_message_line(ERROR_NUMBER, file_name);
    if (!message.empty()) {
        text += line_kept_text(message);
        text += '\n';
    }
    text += " program terminated - restart necessary\n";

    // Written as a result file is: through no link, and into a regular file only.
    const int fd = open_regular_file(std::string(ERROR_LOG_NAME), O_CREAT | O_TRUNC);
    bool ok = fd >= 0;
    if (ok) {
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = ::close(fd) == 0 && ok;
    }
    if (!ok) {
        // The failure being reported must not be lost: it goes to standard error instead.
        console_flush();
        // On standard error it is shown as every message is (a tab, an escape by its name too).
        const std::string note =
            std::string(ERROR_LOG_NAME) + " cannot be written; its content follows:\n" + showable_text(text);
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

void stop_with_error(ErrorNumber number, std::initializer_list<std::string_view> console_lines, bool wait) {
    ERROR_NUMBER = number_of(number);
    write_error_log();
    stop_after_log(console_lines, wait);
}

void stop_with_error_naming(ErrorNumber number, std::string_view name_as_written,
                            std::initializer_list<std::string_view> console_lines) {
    ERROR_NUMBER = number_of(number);
    write_error_log(name_as_written);
    stop_after_log(console_lines, true);
}

}  // namespace talven
