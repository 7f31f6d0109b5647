// tools/run_calibration.sh (make calibrate) with a stand-in for the program that writes a
// calibration monitor file as the program does, so that the script's own work is tested in
// seconds: the progress it shows, on a log and on a terminal, and its end on Ctrl-C or SIGTERM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

// The head of a monitor file as the program writes it, up to the column header.
constexpr const char* MONITOR_HEAD =
    "printf '%s\\n' 'Piscataquis River near Dover-Foxcroft (01031500), 13.12.2024 10:00:00' '' '' "
    "'optimization settings:' ' - file for monitoring optimization: optim 01031500.txt' "
    "' - maximum iterations:   1000' '' '' 'run of optimization...' "
    "' step     OF_opt     OF_new   CTMIN' > \"$monitor\"\n";

// A scratch project with the script, the example's settings (the monitor file's name quoted and
// with a blank, as the settings allow) and a stand-in program; the script's temporary folder is
// the scratch folder's own.
struct ScriptProject {
    ScriptProject() {
        dir = scratch_folder("calibration-script");
        const fs::path project = dir / "project";
        fs::create_directories(project / "tools");
        for (const char* tool : {"run_calibration.sh", "scratch_lock.sh", "program_argument.sh", "example_folder.sh"})
            fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "tools" / tool, project / "tools" / tool);
        write_file(project / "example" / "input" / "defaults.txt", "OPTFILE\n'optim 01031500.txt'\n");
        write_file(project / "example" / "answers_calibrate.txt", "1\n");
        fs::create_directories(dir / "tmp");
    }
    // The stand-in program: a bash script with `body`, run in the scratch working folder.
    void program(const std::string& body) const {
        write_file(dir / "talven", "#!/usr/bin/env bash\nmonitor='output/optim 01031500.txt'\n" + body);
        fs::permissions(dir / "talven", fs::perms::owner_all);
    }
    std::vector<std::string> argv() const {
        return {"bash", (dir / "project" / "tools" / "run_calibration.sh").string(), (dir / "talven").string()};
    }
    std::vector<std::string> env() const { return {"TMPDIR=" + (dir / "tmp").string()}; }

    fs::path dir;
};

// A row of the monitor file for a step with its best objective so far.
std::string row(int step, const std::string& of_opt) {
    return "printf '%5d %10s %10s %10s\\n' " + std::to_string(step) + " " + of_opt + " " + of_opt +
           " 2.0000 >> \"$monitor\"\n";
}

const char* const LAST_PROGRESS = "model runs done: 2 of 1000, best objective so far (OF_opt): -0.61";

TEST(CalibrationScript, ShowsTheProgressOfAMonitorFileWhoseNameHasABlank) {
    // The program ends with an error stop after three runs; the script shows the last row and
    // passes the exit status on.
    ScriptProject p;
    p.program(std::string(MONITOR_HEAD) + row(0, "-0.50") + row(1, "-0.55") + row(2, "-0.61") + "exit 1\n");
    const CommandResult run = run_command(p.argv(), p.env(), 120);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(LAST_PROGRESS), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("talven ended with exit status 1"), std::string::npos) << run.output;
}

// The lines a terminal shows after `text`: a carriage return goes to the start of the line, ESC [ K
// erases from there to its end, a line feed starts a new line; other characters overwrite.
std::vector<std::string> terminal_lines(const std::string& text) {
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string& line = lines.back();
        if (text[i] == '\r') {
            column = 0;
        } else if (text[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (text.compare(i, 3, "\033[K") == 0) {
            line.resize(std::min(column, line.size()));
            i += 2;
        } else {
            if (column < line.size()) line[column] = text[i];
            else line.push_back(text[i]);
            ++column;
        }
    }
    return lines;
}

TEST(CalibrationScript, ProgressLineOnATerminalKeepsNoRestOfALongerEarlierLine) {
    // A long best objective first; once the script has shown it, a shorter one, then the end.
    ScriptProject p;
    const std::string shown_flag = (p.dir / "shown").string();
    p.program(std::string(MONITOR_HEAD) + row(0, "-0.123456789") + "for i in $(seq 600); do [ -e '" + shown_flag +
              "' ] && break; sleep 0.1; done\n" + row(1, "-0.5") + "exit 1\n");
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    std::string screen;
    int status = -1;
    {
        ChildCommand script(p.argv(), p.env(), terminal);
        ::close(terminal);
        status = script.wait(120, master, &screen, [&] {
            if (screen.find("(OF_opt): -0.123456789") != std::string::npos && !fs::exists(shown_flag))
                write_file(shown_flag, "");
        });
    }
    ::close(master);
    ASSERT_TRUE(fs::exists(shown_flag)) << "the first progress line never came:\n" << screen;
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << screen;
    const std::vector<std::string> lines = terminal_lines(screen);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "model runs done: 1 of 1000, best objective so far (OF_opt): -0.5"),
              lines.end())
        << screen;
}

struct StopCase {
    const char* name;
    int signal;
    bool sigint_ignored;  // started as a background job of another script
    int status;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class CalibrationScriptStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(CalibrationScriptStop, EndsTheCalibrationAndTheScriptAtOnce) {
    const StopCase& c = GetParam();
    ScriptProject p;
    const fs::path pid_file = p.dir / "talven.pid";
    // The stand-in runs far longer than the guard: only the script can end it in time.
    p.program("echo $$ > '" + pid_file.string() + ".new'\nmv '" + pid_file.string() + ".new' '" + pid_file.string() +
              "'\nexec sleep 600\n");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ChildCommand script(p.argv(), p.env(), out[1], c.sigint_ignored);
    ::close(out[1]);
    for (int i = 0; i < 1200 && !fs::exists(pid_file); ++i) ::usleep(100000);
    ASSERT_TRUE(fs::exists(pid_file)) << "the stand-in program never started";
    const pid_t program = static_cast<pid_t>(std::stol(read_file(pid_file)));

    ASSERT_EQ(::kill(script.pid(), c.signal), 0);
    std::string output;
    const int status = script.wait(120, out[0], &output);
    ::close(out[0]);
    ASSERT_NE(status, -1) << "the script went on after the signal:\n" << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << output;
    EXPECT_NE(output.find("Calibration interrupted"), std::string::npos) << output;
    EXPECT_TRUE(::kill(program, 0) != 0 && errno == ESRCH) << "the calibration still runs";
    EXPECT_FALSE(script.group_has_processes()) << "a process of the script still runs";
}

INSTANTIATE_TEST_SUITE_P(Signals, CalibrationScriptStop,
                         ::testing::Values(StopCase{"CtrlC", SIGINT, false, 130},
                                           StopCase{"CtrlCStartedInTheBackground", SIGINT, true, 130},
                                           StopCase{"Terminate", SIGTERM, false, 143}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talven::testing
