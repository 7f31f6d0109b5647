#include "control/result_name_question.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "control/console.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/result_path.hpp"

namespace talven {

namespace {

// Every refusal of a result name at the console, typed or not, in the same words.
NameAnswer refuse(std::string_view why) {
    console_line("");
    free_line("ERROR: ", why, " - give another name");
    return NameAnswer::Refused;
}

// Why a file cannot be opened (errno `why`), as a clause: a symbolic link, named pipe, device or
// socket in its place is named as such, since result files are regular files written through no
// link; a way to it that leads out of output/ or round a loop of links, in the words that name the
// link; else `what` and the path.
std::string open_fault(const std::string& path, std::string_view what, int why) {
    if (why == EXDEV || why == WAY_LINKS_WITHOUT_END) return std::string(what) + path + refusal_reason(why, path);
    if (why == ELOOP) return path + " is a symbolic link, which the program writes no result file through";
    if (why == ENXIO) return path + " " + not_regular_clause(path);
    if (why == EISDIR) return path + " is a folder";
    return std::string(what) + path;
}
NameAnswer cannot_open(const std::string& path, std::string_view what) { return refuse(open_fault(path, what, errno)); }
NameAnswer cannot_create(const std::string& path) { return cannot_open(path, "cannot create file "); }

NameAnswer answer_file_use(std::string_view name, NamedResult whose, bool cut_at_slash) {
    const std::string fault = result_name_fault(name, whose, cut_at_slash);
    if (!fault.empty()) return refuse(fault);
    const std::string path = output_path(name);
    // A saved result is written whole under its temporary name first: a folder standing there
    // would stop the program at the write, so the name is refused now, before anything is made.
    if (whose == NamedResult::Saved) {
        const std::string taken = temporary_name_taken(path);
        if (!taken.empty()) return refuse(taken);
    }
    const int fd = open_regular_file(path, O_CREAT | O_EXCL);
    if (fd >= 0) {
        ::close(fd);
        return NameAnswer::Write;
    }
    if (errno != EEXIST) return cannot_create(path);
    const std::string_view indent = whose == NamedResult::Monitor ? "   " : "";
    console_line("");
    free_line("Warning: this file already exists!");
    console_line("");
    console_line(std::string(indent) + "overwrite existing file [1]");
    console_prompt(std::string(indent) + "specify other file name [2]: ");
    std::int32_t answer = 0;
    read_answer({item(answer)});
    if (answer != 1) return NameAnswer::AnotherName;
    // The file is replaced only when it is written; one that cannot be written is refused now.
    const int existing = open_regular_file(path, 0);
    if (existing < 0) return cannot_open(path, "cannot write file ");
    ::close(existing);
    if (whose == NamedResult::Saved) console_line("");
    return NameAnswer::Write;
}

}  // namespace

NameAnswer ask_result_file_use(std::string_view name, NamedResult whose, bool cut_at_slash) {
    const NameAnswer answer = answer_file_use(name, whose, cut_at_slash);
    // The prompt asks for another name: a typed name refused (not the user's choice of another).
    if (answer == NameAnswer::Refused) console_answer_refused();
    return answer;
}

void check_output_file_name(std::string_view name, std::int32_t& again, bool cut_at_slash) {
    again = ask_result_file_use(name, NamedResult::Saved, cut_at_slash) == NameAnswer::Write ? 0 : 1;
}

bool result_name_can_be_used(std::string_view name, NamedResult whose, std::string_view line_fault) {
    const std::string fault = line_fault.empty() ? result_name_fault(name, whose) : std::string(line_fault);
    if (!fault.empty()) {
        refuse(fault);
        return false;
    }
    const std::string path = output_path(name);
    const int fd = open_regular_file(path, O_CREAT | O_APPEND);
    if (fd < 0) {
        cannot_create(path);
        return false;
    }
    ::close(fd);
    return true;
}

std::string taken_name_fault(std::string_view name, NamedResult whose) {
    const std::string fault = result_name_fault(name, whose);
    if (!fault.empty()) return fault;
    // What stands under the name is looked at without making or changing anything: a missing file
    // is made when it is written.
    const std::string path = output_path(name);
    const int fd = open_regular_file(path, 0);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return errno == ENOENT ? std::string() : open_fault(path, "cannot write file ", errno);
}

}  // namespace talven
