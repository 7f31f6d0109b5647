/*
 * Checks and takes apart the file names that settings lines and the console give:
 * is_safe_relative_name walks a name part by part, split at both slash kinds, and the other tests
 * build on it. input_name_fault runs its tests in a fixed order so that each name gets exactly one
 * fault, and name_fault_text turns that fault into the words of the message.
 */
#include "control/file_names.hpp"

#include "control/free_reader.hpp"

namespace talven {

bool is_safe_relative_name(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    std::size_t start = 0;
    // The bound `<=` also tests the part after the last separator, even when it is empty; "a/../b"
    // splits into "a", "..", "b" and is refused at "..".
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return name.find('\0') == std::string_view::npos;
}

bool is_plain_file_name(std::string_view name) {
    // An empty name is already refused by the safe test; "." names the working folder itself.
    return is_safe_relative_name(name) && name.find_first_of("/\\") == std::string_view::npos && name != ".";
}

NameFault input_name_fault(std::string_view name, std::size_t field) {
    if (name.empty()) return NameFault::Empty;
    // A NUL first: the system would end the name there, at another file's name.
    if (name.find('\0') != std::string_view::npos) return NameFault::Nul;
    if (name.size() > field) return NameFault::TooLong;
    if (!is_safe_relative_name(name)) return NameFault::Outside;
    return NameFault::None;
}

std::string name_fault_text(NameFault fault, std::string_view name, std::size_t field) {
    switch (fault) {
        case NameFault::None: break;
        case NameFault::Empty: return "is empty";
        case NameFault::Nul: return "holds a NUL character";
        case NameFault::TooLong:
            return "(" + std::string(name) + ") is longer than the " + std::to_string(field) + " bytes of its setting";
        case NameFault::Outside:
            return "(" + std::string(name) +
                   ") must be a relative name inside the working folder, without a \"..\" folder part";
    }
    return {};
}

std::string file_name_as_written(std::string_view line) {
    std::string name = first_item_as_written(line);
    name.erase(0, name.find_first_not_of(" \t"));
    // An all-blank name ends empty: the first erase removes everything and the second then erases
    // from 0.
    name.erase(name.find_last_not_of(" \t") + 1);
    return name;
}

bool settings_file_name(std::string_view line, std::string& name) {
    const std::size_t start = first_with_value(line);
    // On false, `name` is left untouched, so the caller's setting keeps its old value.
    if (start != std::string_view::npos && line[start] == '/') return false;
    name = file_name_as_written(line);
    return true;
}

}  // namespace talven
