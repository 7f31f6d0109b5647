// One program per working folder: while a run holds output/, a second program started in the same
// working folder (a single run or a calibration) is refused at once with exit status 1, naming the
// folder and the process that holds it, before it writes anything; the first run goes on and
// leaves the files of a run alone. A killed run leaves no lock behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;
namespace fs = std::filesystem;

namespace {

// Guard against a hang only.
constexpr auto GUARD = std::chrono::seconds(300);

// The program in `dir` with its console answers from a pipe the test writes, so that it waits at
// a prompt as long as the test needs; standard output and error to files of the working folder.
class PausedRun {
public:
    explicit PausedRun(const fs::path& dir) : dir_(dir) {
        int in[2];
        if (::pipe(in) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            const int out = ::open(".stdout-first", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(".stderr-first", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0) ::_exit(121);
            ::dup2(in[0], 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            for (const int fd : {in[0], in[1], out, err}) ::close(fd);
            ::setenv("OMP_NUM_THREADS", "1", 1);
            ::execl(TALVEN_BINARY, TALVEN_BINARY, static_cast<char*>(nullptr));
            ::_exit(123);
        }
        ::close(in[0]);
        answers_ = in[1];
    }
    ~PausedRun() {
        if (answers_ >= 0) ::close(answers_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // Waits until the program waits for an answer at a prompt (its console ends with ": ").
    bool wait_for_prompt() const {
        const auto deadline = std::chrono::steady_clock::now() + GUARD;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string out = read_file(dir_ / ".stdout-first");
            if (out.size() >= 2 && out.compare(out.size() - 2, 2, ": ") == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Gives the answers, ends the input and waits for the end; the wait status.
    int finish(const std::string& answers) {
        if (::write(answers_, answers.data(), answers.size()) != static_cast<ssize_t>(answers.size())) return -1;
        ::close(answers_);
        answers_ = -1;
        int status = -1;
        ::waitpid(pid_, &status, 0);
        ended_ = true;
        return status;
    }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    int answers_ = -1;
    bool ended_ = false;
};

// Every entry of the working folder below output/ and the error log, with its content and time of
// its last change.
std::map<std::string, std::string> folder_state(const fs::path& dir) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "output")) {
        const std::string name = fs::relative(entry.path(), dir).generic_string();
        const auto changed = entry.last_write_time().time_since_epoch().count();
        state[name] = std::to_string(changed) + ":" + (entry.is_regular_file() ? read_file(entry.path()) : "");
    }
    state["errorfile.log exists"] = fs::exists(dir / "errorfile.log") ? "yes" : "no";
    return state;
}

// The second program, its answers from a file; the exit status, its console output and standard
// error together.
int run_second(const fs::path& dir, const std::string& answers, std::string& said) {
    write_file(dir / ".answers-second", answers);
    const std::string cmd = "cd '" + dir.string() + "' && OMP_NUM_THREADS=1 '" + TALVEN_BINARY +
                            "' < .answers-second > .stdout-second 2> .stderr-second";
    const int rc = std::system(cmd.c_str());
    said = read_file(dir / ".stdout-second") + read_file(dir / ".stderr-second");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

TEST(OneProgramPerFolder, SecondProgramIsRefusedBeforeItWritesAnything) {
    // The files of a single run alone, for comparison.
    const auto alone = basin_small_copy("lock-alone");
    ASSERT_EQ(run_program(alone, SINGLE_RUN, ONE_THREAD).status, 0);

    struct Second {
        const char* what;
        std::string answers;
    };
    const Second seconds[] = {{"single run", SINGLE_RUN}, {"calibration", CALIBRATION_SETUP + "3\n1\n1\n14\n-1\n0.2\n0.8\ny\n1\n1\n1\n0\ny\n1\n5\n" + SAVE_NOTHING_AND_QUIT}};
    for (const Second& second : seconds) {
        SCOPED_TRACE(std::string("second program: ") + second.what);
        const auto dir = basin_small_copy("lock-two");
        PausedRun first(dir);
        ASSERT_GT(first.pid(), 0);
        // The first has written its files of the start and waits at its first prompt.
        ASSERT_TRUE(first.wait_for_prompt()) << read_file(dir / ".stdout-first");
        ASSERT_TRUE(fs::exists(dir / "output" / "parameters.txt"));
        const auto before = folder_state(dir);

        std::string said;
        EXPECT_EQ(run_second(dir, second.answers, said), 1) << said;
        const std::string refusal = "ERROR: the folder output/ of this working folder (" + (dir / "output").string() +
                                    ") is in use: another program (process " + std::to_string(first.pid()) +
                                    ") holds its lock and writes its result files there. This program ends before "
                                    "it writes anything; wait until that one has ended, or start this one in "
                                    "another working folder.\n";
        EXPECT_NE(said.find(refusal), std::string::npos) << said;
        EXPECT_EQ(folder_state(dir), before) << "the refused program changed the working folder";

        // The first goes on undisturbed.
        const int status = first.finish(SINGLE_RUN);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir / ".stderr-first");
        const auto got = output_files(dir);
        const auto want = output_files(alone);
        ASSERT_EQ(output_names(dir), output_names(alone));
        for (const auto& [name, text] : want)
            EXPECT_EQ(without_time_stamp(got.at(name)), without_time_stamp(text)) << name;
        fs::remove_all(dir);
    }
    fs::remove_all(alone);
}

// A run killed outright holds no lock any more: the next program in the folder runs to its end.
TEST(OneProgramPerFolder, KilledRunLeavesNoLock) {
    const auto dir = basin_small_copy("lock-killed");
    {
        PausedRun first(dir);
        ASSERT_GT(first.pid(), 0);
        ASSERT_TRUE(first.wait_for_prompt());
        ::kill(first.pid(), SIGKILL);
    }
    const ProgramRun r = run_program(dir, SINGLE_RUN, ONE_THREAD);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    fs::remove_all(dir);
}

// output/ renamed while a run holds it and a new output/ made: the lock is on the renamed folder,
// so a second program in the working folder runs in the new one. The first writes nothing there:
// at its next result file it stops with status 1, naming what happened; what it wrote before stays
// in the folder it locked, and the second's files are left as they were.
TEST(OneProgramPerFolder, OutputFolderReplacedWhileARunHoldsIt) {
    const auto dir = basin_small_copy("lock-replaced");
    PausedRun first(dir);
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(first.wait_for_prompt()) << read_file(dir / ".stdout-first");
    fs::rename(dir / "output", dir / "output.old");
    // A new output/ with the folders the grid files go to.
    fs::create_directory(dir / "output");
    for (const auto& entry : fs::recursive_directory_iterator(dir / "output.old"))
        if (entry.is_directory()) fs::create_directories(dir / "output" / fs::relative(entry.path(), dir / "output.old"));
    std::string said;
    ASSERT_EQ(run_second(dir, SINGLE_RUN, said), 0) << said;
    const auto second = folder_state(dir);

    const int status = first.finish(SINGLE_RUN);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = read_file(dir / ".stderr-first");
    EXPECT_NE(err.find("ERROR: the folder output/ of this working folder (" + (dir / "output").string() +
                       ") is no longer the folder this program locked at its start: it was renamed, moved, removed "
                       "or replaced while the program ran. This program ends and writes nothing there; the result "
                       "files it has written are in the folder it locked, wherever that is now.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(folder_state(dir), second) << "the first program wrote into the second's output/";
    EXPECT_TRUE(fs::exists(dir / "output.old" / "parameters.txt"));
    for (const auto& entry : fs::directory_iterator(dir / "output.old"))
        EXPECT_NE(entry.path().filename().string().rfind(".talven-new.", 0), 0u) << entry.path() << " was left";
    fs::remove_all(dir);
}
