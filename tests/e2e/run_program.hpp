#pragma once
// Runs the built talven program in a scratch working folder with the given console answers and
// collects its console output and exit status.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace talven::testing {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A fresh, empty working folder below the system's temporary folder.
inline std::filesystem::path scratch_folder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("talven-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Copies a fixture basin from tests/fixtures/<name> into a scratch folder.
inline std::filesystem::path fixture_copy(const std::string& fixture, const std::string& name) {
    const auto dir = scratch_folder(name);
    std::filesystem::copy(std::filesystem::path(TALVEN_SOURCE_DIR) / "tests" / "fixtures" / fixture, dir,
                          std::filesystem::copy_options::recursive);
    return dir;
}

inline ProgramRun run_program(const std::filesystem::path& workdir, const std::string& answers,
                              const std::string& env = "") {
    write_file(workdir / ".answers", answers);
    const std::string cmd = "cd '" + workdir.string() + "' && " + env + " '" + TALVEN_BINARY +
                            "' < .answers > .stdout 2> .stderr";
    const int rc = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(workdir / ".stdout");
    r.err = read_file(workdir / ".stderr");
    return r;
}

}  // namespace talven::testing
