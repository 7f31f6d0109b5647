#include "control/result_name_question.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "control/console.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/own_output_files.hpp"

namespace talven {

namespace {

NameAnswer refuse(std::string_view text) {
    console_line("");
    free_line("ERROR: ", text, " - give another name");
    return NameAnswer::Refused;
}

NameAnswer refuse_name(const std::string& name, std::string_view why) {
    return refuse(output_path(name) + std::string(why));
}

}  // namespace

NameAnswer ask_result_file_use(std::string_view typed, TypedResult whose) {
    const std::string name(typed);
    if (!is_plain_file_name(name)) return refuse("a result file name must be a plain file name inside output/");
    // In a calibration the monitor file of the pass is its log: no saved result replaces it.
    if (whose == TypedResult::Saved && RUN_MODE == 1 && !OPTFILE.blank() && OPTFILE == name)
        return refuse_name(name, " is the monitor file of this calibration");
    // Nor a file that the program writes by itself, such as the files of the output-tables run
    // that may follow in the same menu.
    const std::string other = own_output_file(name, OUTPUTTYPE);
    if (!other.empty()) return refuse_name(name, " is " + other);
    const std::string path = output_path(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return refuse_name(name, " is a folder");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return NameAnswer::Write;
    }
    if (errno != EEXIST) return refuse("cannot create file " + path);
    const std::string_view indent = whose == TypedResult::Monitor ? "   " : "";
    console_line("");
    free_line("Warning: this file already exists!");
    console_line("");
    console_line(std::string(indent) + "overwrite existing file [1]");
    console_prompt(std::string(indent) + "specify other file name [2]: ");
    std::int32_t answer = 0;
    read_answer({item(answer)});
    if (answer != 1) return NameAnswer::AnotherName;
    // The file is replaced only when it is written; one that cannot be written is refused now.
    const int existing = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (existing < 0) return refuse("cannot write file " + path);
    ::close(existing);
    if (whose == TypedResult::Saved) console_line("");
    return NameAnswer::Write;
}

void check_output_file_name(const Text50& filename, std::int32_t& again) {
    again = ask_result_file_use(filename.str()) == NameAnswer::Write ? 0 : 1;
}

}  // namespace talven
