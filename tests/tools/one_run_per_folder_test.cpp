// make example and make calibrate (tools/run_example.sh, tools/run_calibration.sh) work in a fixed
// folder of the temporary folder, which they empty first. A second run started while one runs there
// is refused at once, naming the folder, and leaves the running one untouched: its files, its
// console output and its end. A run that was killed outright leaves nothing that refuses the next.
// Without flock, or with a temporary folder that cannot be written in, the script says so and runs
// nothing.
// The program is a stand-in that waits for the test's word, so the first run lasts as long as the
// test needs.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

struct ScriptCase {
    const char* script;   // in tools/
    const char* answers;  // the console answers the script needs in example/
    const char* folder;   // its folder in the temporary folder
    const char* refusal;  // how the refusal names the run in that folder
};

const ScriptCase SCRIPTS[] = {
    {"run_calibration.sh", "answers_calibrate.txt", "talven-calibrate", "another calibration is running in "},
    {"run_example.sh", "answers.txt", "talven-example", "another run of the example is running in "},
};

// A scratch project with the script and what it copies, a temporary folder of its own, and a
// stand-in program that notes each start, writes a result file and a console line, waits until
// the file `go` exists and then ends with exit status 3.
struct Project {
    explicit Project(const ScriptCase& c) : script(c) {
        dir = scratch_folder("one-run-per-folder");
        const fs::path project = dir / "project";
        fs::create_directories(project / "tools");
        for (const char* tool : {c.script, "scratch_lock.sh"})
            fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "tools" / tool, project / "tools" / tool);
        write_file(project / "example" / "input" / "defaults.txt", "OPTFILE\n'optim.txt'\n");
        write_file(project / "example" / c.answers, "1\n");
        fs::create_directories(dir / "tmp");
        write_file(dir / "talven", "#!/usr/bin/env bash\necho started >> '" + starts().string() +
                                       "'\necho kept > output/result.txt\necho 'console of the running run'\n"
                                       "while [ ! -e '" + go().string() + "' ]; do sleep 0.1; done\nexit 3\n");
        fs::permissions(dir / "talven", fs::perms::owner_all);
    }
    std::vector<std::string> argv() const {
        return {"bash", (dir / "project" / "tools" / script.script).string(), (dir / "talven").string()};
    }
    std::vector<std::string> env() const { return {"TMPDIR=" + (dir / "tmp").string()}; }
    fs::path work() const { return dir / "tmp" / script.folder; }
    fs::path starts() const { return dir / "starts"; }
    fs::path go() const { return dir / "go"; }
    // How often the stand-in program has started.
    std::size_t started() const {
        const std::string s = read_file(starts());
        std::size_t n = 0;
        for (std::size_t at = s.find("started"); at != std::string::npos; at = s.find("started", at + 1)) ++n;
        return n;
    }
    // Waits until the program has started `n` times in all (a guard, not a time limit of the test).
    bool wait_for_start(std::size_t n) const {
        for (int i = 0; i < 1200 && started() < n; ++i) ::usleep(100000);
        return started() >= n;
    }

    ScriptCase script;
    fs::path dir;
};

TEST(OneRunPerFolder, ASecondRunIsRefusedAtOnceAndLeavesTheRunningOneUntouched) {
    for (const ScriptCase& c : SCRIPTS) {
        SCOPED_TRACE(c.script);
        Project p(c);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        ChildCommand first(p.argv(), p.env(), out[1]);
        ::close(out[1]);
        ASSERT_TRUE(p.wait_for_start(1)) << "the first run's program never started";

        const CommandResult second = run_command(p.argv(), p.env(), 120);
        EXPECT_EQ(second.status, 1) << second.output;
        EXPECT_NE(second.output.find(c.refusal + p.work().string()), std::string::npos) << second.output;
        EXPECT_EQ(p.started(), 1u) << "the second run started the program:\n" << second.output;
        EXPECT_TRUE(fs::exists(p.work() / "output" / "result.txt")) << "the second run emptied the folder";
        EXPECT_TRUE(fs::exists(p.work() / "input" / "defaults.txt")) << "the second run emptied the folder";

        // The first run ends as its own program does, with its own console output.
        write_file(p.go(), "");
        std::string output;
        const int status = first.wait(120, out[0], &output);
        ::close(out[0]);
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 3) << output;
        EXPECT_NE(output.find("console of the running run"), std::string::npos) << output;
        EXPECT_EQ(output.find("refused"), std::string::npos) << output;
        EXPECT_EQ(read_file(p.work() / "output" / "result.txt"), "kept\n");
    }
}

TEST(OneRunPerFolder, ARunKilledOutrightLeavesNothingThatRefusesTheNext) {
    for (const ScriptCase& c : SCRIPTS) {
        SCOPED_TRACE(c.script);
        Project p(c);
        {
            const int null = ::open("/dev/null", O_WRONLY);
            ASSERT_GE(null, 0);
            ChildCommand killed(p.argv(), p.env(), null);
            ::close(null);
            ASSERT_TRUE(p.wait_for_start(1)) << "the first run's program never started";
            // The script, the program and whatever else of the run, at once and without a chance
            // to clean up.
            ASSERT_EQ(::kill(-killed.pid(), SIGKILL), 0);
            ASSERT_NE(killed.wait(120), -1);
            for (int i = 0; i < 1200 && killed.group_has_processes(); ++i) ::usleep(100000);
            ASSERT_FALSE(killed.group_has_processes()) << "a process of the killed run still runs";
        }
        write_file(p.go(), "");
        const CommandResult next = run_command(p.argv(), p.env(), 120);
        EXPECT_EQ(next.status, 3) << next.output;
        EXPECT_EQ(p.started(), 2u) << next.output;
        EXPECT_EQ(next.output.find("refused"), std::string::npos) << next.output;
    }
}

// A folder of commands with those the scripts use, flock left out: a PATH of a machine without it.
fs::path commands_without_flock(const fs::path& dir) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    for (const char* name : {"bash", "env", "dirname", "basename", "mkdir", "rm", "cp", "ls", "cat", "sleep", "tail",
                             "head", "grep", "awk", "python3"}) {
        for (const char* folder : {"/usr/bin", "/bin"}) {
            if (fs::exists(fs::path(folder) / name)) {
                fs::create_symlink(fs::path(folder) / name, bin / name);
                break;
            }
        }
    }
    return bin;
}

TEST(OneRunPerFolder, WithoutFlockOrAWritableTemporaryFolderTheScriptSaysWhatIsMissingAndRunsNothing) {
    struct Case {
        const char* what;
        bool flock;       // flock on the PATH
        const char* tmp;  // TMPDIR ("": the scratch project's own)
        const char* says;
    };
    // /proc/self is a folder of the kernel's process file system: nothing can be made in it.
    const Case cases[] = {
        {"flock missing", false, "", "flock is not on the PATH (it comes with util-linux): the "},
        {"a temporary folder that cannot be written in", true, "/proc/self",
         "the temporary folder /proc/self (TMPDIR) cannot be written in: the "},
        {"a temporary folder that cannot be made", true, "/proc/self/talven-none",
         "the temporary folder /proc/self/talven-none (TMPDIR) cannot be made: the "},
    };
    for (const ScriptCase& script : SCRIPTS) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(script.script) + ", " + c.what);
            const Project p(script);
            std::vector<std::string> env = p.env();
            if (!c.flock) env.push_back("PATH=" + commands_without_flock(p.dir).string());
            if (*c.tmp != '\0') env = {std::string("TMPDIR=") + c.tmp};
            const CommandResult r = run_command(p.argv(), env, 120);
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
            // The scratch folder that was to be used is named.
            const std::string tmp = *c.tmp != '\0' ? std::string(c.tmp) : (p.dir / "tmp").string();
            EXPECT_NE(r.output.find(tmp + "/" + script.folder), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("command not found"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("another"), std::string::npos) << r.output;
            EXPECT_EQ(p.started(), 0u) << "the program ran:\n" << r.output;
            // Nothing made in the temporary folder, not even the lock file.
            EXPECT_TRUE(fs::is_empty(p.dir / "tmp")) << r.output;
        }
    }
}

}  // namespace
}  // namespace talven::testing
