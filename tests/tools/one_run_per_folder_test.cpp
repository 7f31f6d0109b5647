// make example and make calibrate (tools/run_example.sh, tools/run_calibration.sh) work in a fixed
// folder of the temporary folder, which they empty first. A second run started while one runs there
// is refused at once, naming the folder, and leaves the running one untouched: its files, its
// console output and its end. A run that was killed outright leaves nothing that refuses the next.
// Without flock, with a temporary folder that cannot be written in, or with something in the lock
// file's way, the script says so and runs nothing; so it does, before the lock and before the
// folder is emptied, where the program it is given cannot be run.
// The program is a stand-in that waits for the test's word, so the first run lasts as long as the
// test needs.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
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
    const char* what;     // how the messages name the run
};

const ScriptCase SCRIPTS[] = {
    {"run_calibration.sh", "answers_calibrate.txt", "talven-calibrate", "another calibration is running in ",
     "calibration"},
    {"run_example.sh", "answers.txt", "talven-example", "another run of the example is running in ",
     "run of the example"},
};

// A scratch project with the script and what it copies, a temporary folder of its own, and a
// stand-in program that notes each start, writes a result file and a console line, waits until
// the file `go` exists and then ends with exit status 3.
struct Project {
    explicit Project(const ScriptCase& c) : script(c) {
        dir = scratch_folder("one-run-per-folder");
        const fs::path project = dir / "project";
        fs::create_directories(project / "tools");
        for (const char* tool : {c.script, "scratch_lock.sh", "program_argument.sh", "example_folder.sh"})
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
    fs::path lock() const { return work().string() + ".lock"; }
    // The output of an earlier run in the scratch folder, which a refused run leaves as it is.
    fs::path earlier_output() const { return work() / "output" / "earlier.txt"; }
    void make_earlier_output() const { write_file(earlier_output(), "earlier run\n"); }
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

// The names of what a folder holds.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(OneRunPerFolder, WithoutFlockOrAWritableTemporaryFolderTheScriptSaysWhatIsMissingAndRunsNothing) {
    enum class InTheWay { nothing, folder, link };
    struct Case {
        const char* what;
        bool flock;         // flock on the PATH
        const char* tmp;    // TMPDIR ("": the scratch project's own)
        InTheWay in_the_way;  // what stands at the lock file's place in the scratch project's TMPDIR
        const char* says;   // the lock file's path follows
    };
    // /proc/self is a folder of the kernel's process file system: nothing can be made in it.
    const Case cases[] = {
        {"flock missing", false, "", InTheWay::nothing, "flock is not on the PATH (it comes with util-linux): the "},
        {"a temporary folder that cannot be written in", true, "/proc/self", InTheWay::nothing,
         "the temporary folder /proc/self (TMPDIR) cannot be written in: the "},
        {"a temporary folder that cannot be made", true, "/proc/self/talven-none", InTheWay::nothing,
         "the temporary folder /proc/self/talven-none (TMPDIR) cannot be made: the "},
        {"a folder where the lock file goes", true, "", InTheWay::folder, "the lock file {lock} of the {what} is a folder"},
        {"a link where the lock file goes, to where no file can be made", true, "", InTheWay::link,
         "the lock file {lock} of the {what} is there but cannot be written"},
    };
    for (const ScriptCase& script : SCRIPTS) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(script.script) + ", " + c.what);
            const Project p(script);
            p.make_earlier_output();
            if (c.in_the_way == InTheWay::folder) fs::create_directories(p.lock() / "kept");
            if (c.in_the_way == InTheWay::link) fs::create_symlink("/proc/self/talven-none/lock", p.lock());
            std::vector<std::string> env = p.env();
            if (!c.flock) env.push_back("PATH=" + commands_without_flock(p.dir).string());
            if (*c.tmp != '\0') env = {std::string("TMPDIR=") + c.tmp};
            const CommandResult r = run_command(p.argv(), env, 120);
            EXPECT_EQ(r.status, 1) << r.output;
            std::string says = c.says;
            for (const auto& [key, value] : {std::pair<std::string, std::string>{"{lock}", p.lock().string()},
                                             {"{what}", script.what}}) {
                if (const std::size_t at = says.find(key); at != std::string::npos) says.replace(at, key.size(), value);
            }
            EXPECT_NE(r.output.find(says), std::string::npos) << says << "\n" << r.output;
            // The scratch folder that was to be used is named.
            const std::string tmp = *c.tmp != '\0' ? std::string(c.tmp) : (p.dir / "tmp").string();
            EXPECT_NE(r.output.find(tmp + "/" + script.folder), std::string::npos) << r.output;
            if (c.in_the_way != InTheWay::nothing) {
                // What stands in the way is named, not the temporary folder, which can be written in.
                EXPECT_EQ(r.output.find("(TMPDIR) cannot be written in"), std::string::npos) << r.output;
            }
            EXPECT_EQ(r.output.find("command not found"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("another"), std::string::npos) << r.output;
            EXPECT_EQ(p.started(), 0u) << "the program ran:\n" << r.output;
            // Nothing made in the temporary folder, not even the lock file; nothing removed.
            std::set<std::string> before = {script.folder};
            if (c.in_the_way != InTheWay::nothing) before.insert(p.lock().filename().string());
            EXPECT_EQ(names_in(p.dir / "tmp"), before) << r.output;
            EXPECT_EQ(read_file(p.earlier_output()), "earlier run\n") << r.output;
            EXPECT_EQ(names_in(p.work()), std::set<std::string>{"output"}) << r.output;
            if (c.in_the_way == InTheWay::folder) {
                EXPECT_TRUE(fs::is_directory(p.lock() / "kept")) << r.output;
            }
        }
    }
}

TEST(OneRunPerFolder, AProgramThatCannotBeRunIsRefusedWithAUsageLineBeforeTheLockAndBeforeTheFolderIsEmptied) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // "{dir}": the scratch folder of the case
        const char* says;               // after the usage line's head
    };
    const Case cases[] = {
        {"no argument", {}, "none given)"},
        {"an empty name", {""}, "an empty name given)"},
        {"a program that does not exist", {"{dir}/nosuch/talven"}, "no file '{dir}/nosuch/talven')"},
        {"--help", {"--help"}, "no file '--help')"},
        {"a folder", {"{dir}/project"}, "'{dir}/project' is a folder)"},
        {"a file that is no program", {"{dir}/notes.txt"}, "'{dir}/notes.txt' cannot be run: it is not executable)"},
        {"a device", {"/dev/null"}, "'/dev/null' is not a file)"},
        {"a second argument", {"{dir}/talven", "extra"}, "one argument only, not 2)"},
        {"an empty second argument", {"{dir}/talven", ""}, "one argument only, not 2)"},
        {"three arguments", {"{dir}/talven", "{dir}/talven", "{dir}/talven"}, "one argument only, not 3)"},
        {"an empty first argument and a second", {"", "x"}, "one argument only, not 2)"},
        {"a name beginning with a dash that names no file", {"-nosuch"}, "no file '-nosuch')"},
    };
    for (const ScriptCase& script : SCRIPTS) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(script.script) + ", " + c.what);
            const Project p(script);
            write_file(p.dir / "notes.txt", "1\n");
            p.make_earlier_output();
            const auto with_dir = [&](std::string text) {
                for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
                    text.replace(at, 5, p.dir.string());
                return text;
            };
            std::vector<std::string> argv = p.argv();
            argv.pop_back();
            for (const std::string& a : c.args) argv.push_back(with_dir(a));
            const CommandResult r = run_command(argv, p.env(), 120);
            EXPECT_EQ(r.status, 2) << r.output;
            const std::string usage = std::string("usage: tools/") + script.script +
                                      " path/to/talven   (the program to run, e.g. build-program/talven; ";
            EXPECT_EQ(r.output, usage + with_dir(c.says) + "\n");
            // Neither the lock file made nor the scratch folder touched: the earlier output is there,
            // no input copied.
            EXPECT_EQ(names_in(p.dir / "tmp"), std::set<std::string>{script.folder}) << r.output;
            EXPECT_EQ(names_in(p.work()), std::set<std::string>{"output"}) << r.output;
            EXPECT_EQ(read_file(p.earlier_output()), "earlier run\n") << r.output;
            EXPECT_EQ(p.started(), 0u) << r.output;
        }
    }
}

TEST(OneRunPerFolder, AProgramWhoseNameBeginsWithADashIsTheFileItNames) {
    // `-talven` and `-bin/talven`, relative to the folder the script is started in, are files, not
    // options of the commands the name goes to: the program runs (the stand-in ends with status 3).
    for (const ScriptCase& script : SCRIPTS) {
        for (const char* name : {"-talven", "-bin/talven", "--"}) {
            SCOPED_TRACE(std::string(script.script) + ", " + name);
            const Project p(script);
            fs::create_directories((p.dir / name).parent_path());
            if (std::string(name) != "-talven") fs::copy_file(p.dir / "talven", p.dir / name);
            else fs::rename(p.dir / "talven", p.dir / name);
            write_file(p.go(), "");
            const CommandResult r = run_command(
                {"bash", "-c", "cd \"$0\" && exec bash \"$1\" \"$2\"", p.dir.string(),
                 (p.dir / "project" / "tools" / script.script).string(), name},
                p.env(), 120);
            EXPECT_EQ(r.status, 3) << r.output;
            EXPECT_EQ(p.started(), 1u) << r.output;
            EXPECT_EQ(r.output.find("usage:"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("invalid option"), std::string::npos) << r.output;
            EXPECT_EQ(read_file(p.work() / "output" / "result.txt"), "kept\n") << r.output;
        }
    }
}

TEST(OneRunPerFolder, ARelativeTemporaryFolderIsTakenFromTheFolderTheScriptStartsIn) {
    // TMPDIR=tmp, started in the scratch folder: the run works in tmp/talven-example there and
    // lists its results after the program has ended, though the run has left that folder.
    const ScriptCase& script = SCRIPTS[1];
    const Project p(script);
    write_file(p.dir / "talven", "#!/usr/bin/env bash\necho kept > output/result.txt\n");
    fs::permissions(p.dir / "talven", fs::perms::owner_all);
    const CommandResult r = run_command({"bash", "-c", "cd \"$0\" && exec bash \"$1\" \"$2\"", p.dir.string(),
                                         (p.dir / "project" / "tools" / script.script).string(),
                                         (p.dir / "talven").string()},
                                        {"TMPDIR=tmp"}, 120);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Results are in " + (p.work() / "output").string() + ":\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("result.txt"), std::string::npos) << r.output;
    EXPECT_EQ(read_file(p.work() / "output" / "result.txt"), "kept\n") << r.output;
}

}  // namespace
}  // namespace talven::testing
