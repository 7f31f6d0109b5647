#include "control/read_again.hpp"

#include <sys/stat.h>

namespace talven {

namespace {

// Why the input at `path` cannot be read again from its start; empty when it can, and for what
// its reader refuses by itself.
std::string why_not_readable_again(const std::string& path) {
    // stat, not lstat: a symbolic link is judged by what it leads to, as the reader opens that.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return {};
    if (S_ISFIFO(st.st_mode)) return "is a named pipe, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a regular file";
    if (S_ISSOCK(st.st_mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

}  // namespace

std::string read_again_refusal(const std::string& path, const ReadAgainWords& words) {
    const std::string why = why_not_readable_again(path);
    if (why.empty()) return {};
    std::string text(words.before);
    text.append("\"").append(path).append("\"").append(words.after);
    return text.append(" ").append(why).append(": ").append(words.reason);
}

}  // namespace talven
