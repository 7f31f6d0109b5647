// The ARM step of make test with a stand-in for qemu's emulator that never ends, as an emulator that
// hangs: the probe of tools/arm_toolchain.sh gives up at its limit (make test-arm then skips the
// step with that line), and tools/run_arm_example.sh fails the step at the limit of the check of
// the floating-point mode; in both the stand-in is stopped, not left running. Neither needs the
// cross compiler or qemu. Each case waits for the limit of 60 seconds.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

// A scratch folder with bin/ first in PATH: a qemu-aarch64 that notes its process id and then
// sleeps far beyond any limit, and a cross compiler that takes every program.
struct HangingEmulator {
    HangingEmulator() {
        dir = scratch_folder("arm-step");
        write_script(dir / "bin" / "qemu-aarch64", "echo $$ > '" + pid_file().string() + "'\nexec sleep 100000\n");
        write_script(dir / "bin" / "aarch64-linux-gnu-g++", "exit 0\n");
    }
    void write_script(const fs::path& file, const std::string& body) const {
        write_file(file, "#!/bin/sh\n" + body);
        fs::permissions(file, fs::perms::owner_all);
    }
    CommandResult run(const std::vector<std::string>& argv) const {
        const char* path = std::getenv("PATH");
        return run_command(argv, {"PATH=" + (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")}, 300);
    }
    fs::path pid_file() const { return dir / "emulator.pid"; }
    // The stand-in started and no longer runs.
    void expect_stopped(const std::string& output) const {
        std::ifstream in(pid_file());
        pid_t pid = 0;
        ASSERT_TRUE(in >> pid) << "the stand-in emulator never started\n" << output;
        EXPECT_TRUE(::kill(pid, 0) == -1 && errno == ESRCH) << "the stand-in emulator still runs\n" << output;
    }

    fs::path dir;
};

std::string tool(const char* name) { return (fs::path(TALVEN_SOURCE_DIR) / "tools" / name).string(); }

TEST(ArmStep, AnEmulatorThatDoesNotEndTheProbeCountsAsOneThatCannotRun) {
    const HangingEmulator e;
    const CommandResult r = e.run({"bash", tool("arm_toolchain.sh")});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output, "qemu-aarch64 did not end a small ARM program within 60 s (stopped there)\n");
    e.expect_stopped(r.output);
}

TEST(ArmStep, ACheckOfTheModeThatDoesNotEndFailsTheStepNamingTheLimit) {
    const HangingEmulator e;
    // The ARM build's two programs and the program of this machine: never run, as the emulator
    // runs none.
    for (const char* program : {"arm/talven", "arm/fp_mode_check", "talven"}) e.write_script(e.dir / program, "exit 0\n");
    const CommandResult r =
        e.run({"bash", tool("run_arm_example.sh"), (e.dir / "arm").string(), (e.dir / "talven").string()});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output,
              "FAILED: the check of the floating-point mode did not end within 60 s under qemu-aarch64 (stopped "
              "there)\n");
    e.expect_stopped(r.output);
}

}  // namespace
}  // namespace talven::testing
