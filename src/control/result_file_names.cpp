#include "control/result_file_names.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>

#include "control/file_names.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/output_folder_lock.hpp"
#include "control/own_output_files.hpp"
#include "control/result_path.hpp"

namespace talven {

namespace {

// A folder by its identity on the system, however it is reached.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

std::optional<FolderId> folder_id(int fd, const char* name) {
    struct stat st {};
    if (::fstatat(fd, name, &st, name[0] == '\0' ? AT_EMPTY_PATH : 0) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// The folder output/ itself: the one the program locked, else output/ as it stands.
std::optional<FolderId> output_folder_id() {
    const int locked = locked_output_folder();
    return locked >= 0 ? folder_id(locked, "") : folder_id(AT_FDCWD, std::string(OUTPUT_FOLDER_NAME).c_str());
}

// Where output/<name> lies: the folder that holds it, reached as the file is made (its folders
// opened beneath output/, a link followed while it stays inside), and its own name there.
struct ResultSpot {
    std::optional<FolderId> folder;  // none when the folder cannot be reached
    std::string name;
    int error = 0;  // why the folder cannot be reached (errno)
};

ResultSpot result_spot(std::string_view name) {
    const ResultPlace at(output_path(name), ResultPlace::Check::None);
    ResultSpot spot;
    spot.error = at.error;
    if (at.error != 0) return spot;
    spot.folder = folder_id(at.folder, "");
    spot.name = at.name;
    return spot;
}

// The folder part of a name ("runs/2024" of "runs/2024/q.txt").
std::string folder_part(std::string_view name) { return std::string(name.substr(0, name.rfind('/'))); }

// What is wrong with the folder that a result name with a folder part leads into, or with the
// file's place in it; empty when the file may be made there. The folder must exist below output/
// (the program makes no folder for a name) and be reached without a link that leads out of it. A
// file that lands in output/ itself, or in the folder of the Monte Carlo run files, is held to the
// names of the program's own files there.
std::string folder_fault(std::string_view name, std::string_view shown, int level) {
    // Without output/ the set-up stops with its own error; nothing to say here.
    std::error_code ec;
    if (!std::filesystem::is_directory(OUTPUT_FOLDER_NAME, ec)) return {};
    const ResultSpot spot = result_spot(name);
    const std::string folder = output_path(folder_part(name));
    if (spot.error == ENOENT) return "the folder " + folder + " does not exist (read: " + std::string(shown) + ")";
    if (spot.error == ENOTDIR) return way_stop_part(output_path(name)) + " is no folder (read: " + std::string(shown) + ")";
    // A link that leads out, or a loop of links, is named with its target.
    if (spot.error == EXDEV || spot.error == WAY_LINKS_WITHOUT_END)
        return "the folder " + folder + " cannot be used: " + way_fault_clause(folder, spot.error, true);
    if (spot.error != 0 || !spot.folder)
        return "the folder " + folder + " cannot be opened (" + std::strerror(spot.error != 0 ? spot.error : ENOTDIR) + ")";
    if (spot.name.starts_with(TEMPORARY_PREFIX))
        return output_path(shown) + " is a file written under a temporary name until it is whole";
    const std::optional<FolderId> output = output_folder_id();
    if (output && *spot.folder == *output) {
        const std::string other = own_output_file(spot.name, level);
        if (!other.empty()) return output_path(shown) + " is " + other;
    }
    const std::string results = output_path(MONTECARLO_FOLDER_NAME);
    if (*spot.folder == folder_id(AT_FDCWD, results.c_str()))
        return output_path(shown) + " lies in " + results + ", " + own_output_file(MONTECARLO_FOLDER_NAME, level);
    return {};
}

}  // namespace

bool same_result_file(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Two spellings of one place ("runs/q.txt" and "./runs//q.txt", or a link among the folders).
    const ResultSpot spot_a = result_spot(a);
    const ResultSpot spot_b = result_spot(b);
    return spot_a.folder && spot_b.folder && *spot_a.folder == *spot_b.folder && spot_a.name == spot_b.name;
}

std::string result_name_fault(std::string_view name, NamedResult whose, bool cut_at_slash) {
    const std::string shown(name);
    if (name.empty()) return "a result file name cannot be empty";
    // A NUL first: the system would end the name there, at another file's name.
    if (name.find('\0') != std::string_view::npos) return "a result file name cannot hold a NUL character";
    if (name.size() > RESULT_NAME_BYTES)
        return "a result file name has at most " + std::to_string(RESULT_NAME_BYTES) + " bytes (read: " + shown +
               ", " + std::to_string(name.size()) + " bytes)";
    if (!is_safe_relative_name(name) || name.find('\\') != std::string_view::npos)
        return "a result file name must be a relative name inside output/, without \"\\\" or a \"..\" folder part "
               "(read: " + shown + ")";
    // "runs/" and "runs/." name the folder, not a file in it.
    const std::string_view last = name.substr(name.rfind('/') + 1);
    if (last.empty() || last == ".")
        return "a result file name must end in the name of a file (read: " + shown +
               (cut_at_slash ? ", up to a slash, which ends a name not in quotes)" : ")");
    if (!is_plain_file_name(name)) {
        const std::string fault = folder_fault(name, shown, OUTPUTTYPE);
        if (!fault.empty()) return fault;
    }
    // In a calibration the monitor file of the pass is its log: no saved result replaces it.
    if (whose == NamedResult::Saved && RUN_MODE == 1 && !OPTFILE.blank() && same_result_file(OPTFILE.str(), shown))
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
