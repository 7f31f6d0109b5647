#include "control/result_file_names.hpp"

#include <filesystem>
#include <system_error>

#include "control/file_names.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"

namespace talven {

std::string result_name_fault(std::string_view name, NamedResult whose) {
    const std::string shown(name);
    if (name.empty()) return "a result file name cannot be empty";
    // A NUL first: the system would end the name there, at another file's name.
    if (name.find('\0') != std::string_view::npos) return "a result file name cannot hold a NUL character";
    if (name.size() > RESULT_NAME_BYTES)
        return "a result file name has at most " + std::to_string(RESULT_NAME_BYTES) + " bytes (read: " + shown +
               ", " + std::to_string(name.size()) + " bytes)";
    if (!is_plain_file_name(name))
        return "a result file name must be a plain file name inside output/, without \"/\", \"\\\" or \":\" (read: " +
               shown + ")";
    // In a calibration the monitor file of the pass is its log: no saved result replaces it.
    if (whose == NamedResult::Saved && RUN_MODE == 1 && !OPTFILE.blank() && OPTFILE == shown)
        return output_path(name) + " is the monitor file of this calibration";
    const std::string other = own_output_file(name, OUTPUTTYPE);
    if (!other.empty()) return output_path(name) + " is " + other;
    // A folder of that name cannot be written: a run would go by and then fail to write it. A link
    // to a folder is named as the link it is, with its target (no result file is written through a
    // link either).
    std::error_code ec;
    if (std::filesystem::is_directory(output_path(name), ec)) {
        if (std::filesystem::is_symlink(output_path(name), ec))
            return output_path(name) + " is a symbolic link to the folder \"" +
                   std::filesystem::read_symlink(output_path(name), ec).string() +
                   "\", which the program writes no result file through";
        return output_path(name) + " is a folder";
    }
    // Nor can a named pipe, device or socket: an open of it could wait for ever, or write to a device.
    const std::filesystem::file_status kind = std::filesystem::symlink_status(output_path(name), ec);
    if (!ec && kind.type() != std::filesystem::file_type::regular && kind.type() != std::filesystem::file_type::symlink &&
        kind.type() != std::filesystem::file_type::not_found)
        return output_path(name) + " " + not_regular_clause(output_path(name));
    return {};
}

}  // namespace talven
