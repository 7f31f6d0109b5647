#pragma once
// Runs the built talven program in a scratch working folder with the given console answers and
// collects its console output and exit status.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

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

// The scratch folders made by this process; they are removed when it ends. A death-test child (a
// fork of the test process) removes none of those its parent made.
class MadeFolders {
public:
    void add(const std::filesystem::path& dir) { made_.push_back({::getpid(), dir}); }
    ~MadeFolders() {
        std::error_code ec;
        for (const auto& m : made_)
            if (m.maker == ::getpid()) std::filesystem::remove_all(m.dir, ec);
    }

private:
    struct Made {
        pid_t maker;
        std::filesystem::path dir;
    };
    std::vector<Made> made_;
};

// A new, empty folder below `base` whose name starts with `prefix`; no other call, in this process
// or in any other one, gets the same folder (mkdtemp), so tests that run side by side never share
// a scratch folder.
inline std::filesystem::path unique_folder(const std::filesystem::path& base, const std::string& prefix) {
    std::string dir = (base / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(dir.data()) == nullptr) {
        throw std::filesystem::filesystem_error("cannot make a scratch folder", dir,
                                                std::error_code(errno, std::generic_category()));
    }
    static MadeFolders made;
    made.add(dir);
    return dir;
}

// A fresh, empty working folder below the system's temporary folder, made for this call alone.
inline std::filesystem::path scratch_folder(const std::string& name) {
    return unique_folder(std::filesystem::temp_directory_path(), "talven-test-" + name);
}

// Copies a fixture basin from tests/fixtures/<name> into a scratch folder.
inline std::filesystem::path fixture_copy(const std::string& fixture, const std::string& name) {
    const auto dir = scratch_folder(name);
    std::filesystem::copy(std::filesystem::path(TALVEN_SOURCE_DIR) / "tests" / "fixtures" / fixture, dir,
                          std::filesystem::copy_options::recursive);
    return dir;
}

// Runs the shell command `cmd`, which starts the program in `workdir` with its console output in
// .stdout and .stderr there, and collects them with its exit status.
inline ProgramRun run_collected(const std::filesystem::path& workdir, const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(workdir / ".stdout");
    r.err = read_file(workdir / ".stderr");
    return r;
}

inline ProgramRun run_program(const std::filesystem::path& workdir, const std::string& answers,
                              const std::string& env = "") {
    write_file(workdir / ".answers", answers);
    return run_collected(workdir, "cd '" + workdir.string() + "' && " + env + " '" + TALVEN_BINARY +
                                      "' < .answers > .stdout 2> .stderr");
}

// Runs the program with the answers `before`; once its console shows `prompt` (where it waits for
// the next answer), runs the shell command `action` in the working folder, then gives the answers
// `after`: a change made while the program runs, at a known point of it. The wait for the prompt
// (a minute at most) only catches a program that never shows it.
inline ProgramRun run_program_acting_at(const std::filesystem::path& workdir, const std::string& before,
                                        const std::string& prompt, const std::string& action,
                                        const std::string& after, const std::string& env = "") {
    write_file(workdir / ".answers-before", before);
    write_file(workdir / ".answers-after", after);
    write_file(workdir / ".prompt", prompt + "\n");
    return run_collected(workdir, "cd '" + workdir.string() +
                                      "' && { cat .answers-before; i=0; while [ $i -lt 600 ] && "
                                      "! grep -qF -f .prompt .stdout 2>/dev/null; do sleep 0.1; i=$((i+1)); done; " +
                                      action + "; cat .answers-after; } | " + env + " '" + TALVEN_BINARY +
                                      "' > .stdout 2> .stderr");
}

}  // namespace talven::testing
