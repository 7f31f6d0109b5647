#include "control/file_names.hpp"

namespace talven {

bool is_safe_relative_name(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return false;
        if (part.find(':') != std::string_view::npos) return false;  // drive letters and streams
        start = end + 1;
    }
    return name.find('\0') == std::string_view::npos;
}

bool is_plain_file_name(std::string_view name) {
    return is_safe_relative_name(name) && name.find_first_of("/\\") == std::string_view::npos && name != ".";
}

}  // namespace talven
