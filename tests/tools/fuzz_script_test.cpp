// tools/run_fuzz.sh (make fuzz) with stand-ins for the fuzz targets, and the fuzz step of make
// test with a stand-in for clang++, so that neither needs clang: the time or make test's numbers
// of inputs and the target names the script is given, the corpus folders it gives a target, the
// findings it reports, and the step skipped where libFuzzer's runtime is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

// A build folder whose one fuzz target, free_reader, is a stand-in script: it notes that it ran,
// runs `body` (with $prefix, the folder its findings go to) and ends with libFuzzer's closing
// statistics.
struct FuzzBuild {
    explicit FuzzBuild(const std::string& body = "") {
        dir = scratch_folder("fuzz-script");
        build = dir / "build-fuzz";
        fs::create_directories(build);
        write_file(build / "free_reader_fuzz",
                   "#!/usr/bin/env bash\ntouch '" + ran().string() +
                       "'\nfor a in \"$@\"; do case $a in -artifact_prefix=*) prefix=${a#-artifact_prefix=};; esac; "
                       "done\n" +
                       body + "echo 'stat::number_of_executed_units: 12'\n");
        fs::permissions(build / "free_reader_fuzz", fs::perms::owner_all);
    }
    CommandResult run(const std::string& seconds, const std::vector<std::string>& env = {}) const {
        return run_command({"bash", (fs::path(TALVEN_SOURCE_DIR) / "tools" / "run_fuzz.sh").string(), build.string(),
                            seconds, "free_reader"},
                           env, 120);
    }
    fs::path ran() const { return dir / "target-ran"; }
    fs::path finding(const std::string& name) const { return build / "findings" / "free_reader" / name; }

    fs::path dir;
    fs::path build;
};

TEST(FuzzScript, RefusesATimeThatIsNotAWholeNumberOfSecondsBeforeAnyTargetRuns) {
    // 0 would fuzz without end (libFuzzer's "no limit"); ten digits are beyond its int.
    for (const std::string seconds : {"abc", "", "10s", "1.5", "0", "-5", " 10", "1e3", "9999999999"}) {
        SCOPED_TRACE("time '" + seconds + "'");
        const FuzzBuild b;
        const CommandResult r = b.run(seconds);
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("whole number of seconds"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("not '" + seconds + "'"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(b.ran())) << "the target ran:\n" << r.output;
    }
}

TEST(FuzzScript, MakeFuzzNamesFuzzSecondsForAnEmptyOrFaultyTimeBeforeBuilding) {
    // make passes an empty FUZZ_SECONDS on as it is; the script's time check alone, with the time
    // left out, checks it as empty too. Neither ends at the bare usage line.
    const fs::path dir = scratch_folder("fuzz-time");
    const fs::path build = dir / "build-fuzz";
    // The test may itself run under make: its settings are not passed on.
    const std::vector<std::string> env = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
    struct Case {
        const char* what;
        std::vector<std::string> command;
        int status;
        const char* says;
    };
    const std::vector<std::string> make_fuzz = {"make", "-C", TALVEN_SOURCE_DIR, "--no-print-directory", "fuzz",
                                                "BUILD_FUZZ=" + build.string()};
    const auto with = [&](const std::string& setting) {
        std::vector<std::string> c = make_fuzz;
        c.push_back(setting);
        return c;
    };
    const Case cases[] = {
        {"make, FUZZ_SECONDS empty", with("FUZZ_SECONDS="), 2, "(FUZZ_SECONDS), not ''"},
        {"make, FUZZ_SECONDS abc", with("FUZZ_SECONDS=abc"), 2, "(FUZZ_SECONDS), not 'abc'"},
        {"the time check without a time",
         {"bash", (fs::path(TALVEN_SOURCE_DIR) / "tools" / "run_fuzz.sh").string(), "--check"},
         2,
         "(FUZZ_SECONDS), not ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult r = run_command(c.command, env, 300);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find("the fuzzing time must be a whole number of seconds from 1 to 999999999"),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("usage:"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(build)) << "the fuzz build began:\n" << r.output;
    }
}

TEST(FuzzScript, MakeFuzzRefusesAnUnknownTargetBeforeBuilding) {
    // The targets are the sources tests/fuzz/<target>_fuzz.cpp; a name that is none of them, or
    // that is one only after its folder is dropped, is named, with the targets there are.
    const fs::path dir = scratch_folder("fuzz-names");
    const fs::path build = dir / "build-fuzz";
    // The test may itself run under make: its settings are not passed on.
    const std::vector<std::string> env = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
    struct Case {
        const char* targets;  // FUZZ_TARGETS
        const char* says;
    };
    const Case cases[] = {
        {"nosuch", "no such fuzz target: nosuch; the targets are: "},
        {"free_reader nosuch state_fil", "no such fuzz target: nosuch state_fil; the targets are: "},
        {"../fuzz/free_reader", "no such fuzz target: ../fuzz/free_reader; the targets are: "},
        {"", "no fuzz target named (FUZZ_TARGETS is empty); the targets are: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("FUZZ_TARGETS='") + c.targets + "'");
        const CommandResult r =
            run_command({"make", "-C", TALVEN_SOURCE_DIR, "--no-print-directory", "fuzz", "FUZZ_SECONDS=5",
                         std::string("FUZZ_TARGETS=") + c.targets, "BUILD_FUZZ=" + build.string()},
                        env, 300);
        EXPECT_EQ(r.status, 2) << r.output;
        const std::size_t said = r.output.find(c.says);
        ASSERT_NE(said, std::string::npos) << r.output;
        // The list of targets holds every reader's fuzz target.
        const std::string list = r.output.substr(said + std::string(c.says).size());
        for (const char* target : {"free_reader ", "parameter_file ", "state_file ", "zones_for_cells"})
            EXPECT_NE(list.find(target), std::string::npos) << target << "\n" << r.output;
        EXPECT_FALSE(fs::exists(build)) << "the fuzz build began:\n" << r.output;
        EXPECT_EQ(r.output.find("cmake"), std::string::npos) << r.output;
    }
}

TEST(FuzzScript, GivesEveryTargetTheFixedSeedOfMakeTestAndRefusesAFaultyOne) {
    // make test fixes libFuzzer's seed, so that each of its runs makes the same inputs; without
    // one libFuzzer takes its own. A seed that is no whole number is refused before a target runs.
    struct Case {
        const char* seed;  // TALVEN_FUZZ_SEED, unset when null
        int status;
        const char* flag;  // the seed flag the target is given, none when empty
    };
    const Case cases[] = {
        {"1", 0, "-seed=1"}, {"4711", 0, "-seed=4711"}, {nullptr, 0, ""}, {"", 0, ""},
        {"abc", 2, ""},      {"0", 2, ""},              {"1;touch x", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed ? std::string("seed '") + c.seed + "'" : std::string("no seed"));
        const FuzzBuild b("printf '%s\\n' \"$@\" > \"$prefix/../../arguments\"\n");
        std::vector<std::string> env;
        if (c.seed) env.push_back(std::string("TALVEN_FUZZ_SEED=") + c.seed);
        const CommandResult r = b.run("3", env);
        ASSERT_EQ(r.status, c.status) << r.output;
        if (c.status != 0) {
            EXPECT_NE(r.output.find("(TALVEN_FUZZ_SEED), not '" + std::string(c.seed) + "'"), std::string::npos)
                << r.output;
            EXPECT_FALSE(fs::exists(b.ran())) << "the target ran:\n" << r.output;
            continue;
        }
        const std::string arguments = read_file(b.build / "arguments");
        if (*c.flag)
            EXPECT_NE(arguments.find(std::string("\n") + c.flag + "\n"), std::string::npos) << arguments;
        else
            EXPECT_EQ(arguments.find("-seed="), std::string::npos) << arguments;
    }
}

TEST(FuzzScript, MakeTestsStepRunsEachTargetForItsNumberOfInputsFromTheCommittedSeedsAlone) {
    // With `inputs` (make test) a target is given its number of inputs and no time, does not take
    // the values it compares into its mutations, and starts from the committed seeds and an empty
    // folder for its new inputs, which the run removes: what a run before it found is not loaded
    // again. With a time (make fuzz) it is given the time and the build folder's corpus, which
    // keeps the inputs of every run. The stand-in notes its arguments and what its first corpus
    // folder held at the start, then adds an input to it, as libFuzzer does.
    const std::string committed = (fs::path(TALVEN_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "free_reader").string();
    const FuzzBuild b("printf '%s\\n' \"$@\" > \"$prefix/../../arguments\"\n"
                      "ls -A \"$1\" > \"$prefix/../../held\"\n"
                      "touch \"$1/new-input\"\n");
    struct Case {
        const char* limit;
        bool kept;  // the first corpus folder is the build folder's, kept after the run
    };
    for (const Case& c : {Case{"inputs", false}, Case{"inputs", false}, Case{"3", true}, Case{"3", true}}) {
        SCOPED_TRACE(c.limit);
        const CommandResult r = b.run(c.limit);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string arguments = read_file(b.build / "arguments");
        const std::string first = arguments.substr(0, arguments.find('\n'));
        EXPECT_NE(arguments.find("\n" + committed + "\n"), std::string::npos) << arguments;
        if (c.kept) {
            EXPECT_EQ(first, (b.build / "corpus" / "free_reader").string());
            EXPECT_NE(arguments.find("\n-max_total_time=3\n"), std::string::npos) << arguments;
            EXPECT_EQ(arguments.find("-runs="), std::string::npos) << arguments;
            EXPECT_EQ(arguments.find("-use_cmp"), std::string::npos) << arguments;
            EXPECT_TRUE(fs::exists(b.build / "corpus" / "free_reader" / "new-input"));
        } else {
            EXPECT_EQ(read_file(b.build / "held"), "") << "an earlier run's input was loaded";
            EXPECT_FALSE(fs::exists(first)) << first;
            EXPECT_FALSE(fs::exists(b.build / "corpus")) << r.output;
            const std::size_t at = arguments.find("\n-runs=");
            ASSERT_NE(at, std::string::npos) << arguments;
            const std::string runs = arguments.substr(at + 7, arguments.find('\n', at + 1) - at - 7);
            EXPECT_GT(std::atol(runs.c_str()), 0) << arguments;
            EXPECT_EQ(arguments.find("-max_total_time"), std::string::npos) << arguments;
            // The values the target compares hold addresses, which differ from run to run.
            EXPECT_NE(arguments.find("\n-use_cmp=0\n"), std::string::npos) << arguments;
            EXPECT_NE(r.output.find("fuzzing free_reader for " + runs + " inputs"), std::string::npos) << r.output;
        }
    }
}

TEST(FuzzScript, EveryTargetHasItsNumberOfInputsForMakeTest) {
    // The targets are the sources tests/fuzz/<target>_fuzz.cpp: each of them has its number, and
    // a new source without one is named before anything is built (the script in a scratch project
    // beside a fuzz source of its own).
    std::vector<std::string> targets;
    for (const auto& e : fs::directory_iterator(fs::path(TALVEN_SOURCE_DIR) / "tests" / "fuzz")) {
        const std::string name = e.path().filename().string();
        if (name.size() > 9 && name.ends_with("_fuzz.cpp")) targets.push_back(name.substr(0, name.size() - 9));
    }
    ASSERT_FALSE(targets.empty());
    std::vector<std::string> argv = {"bash", (fs::path(TALVEN_SOURCE_DIR) / "tools" / "run_fuzz.sh").string(),
                                     "--check", "inputs"};
    argv.insert(argv.end(), targets.begin(), targets.end());
    const CommandResult every = run_command(argv, {}, 120);
    EXPECT_EQ(every.status, 0) << every.output;
    EXPECT_EQ(every.output, "");

    const fs::path project = scratch_folder("fuzz-inputs");
    fs::create_directories(project / "tools");
    fs::copy_file(fs::path(TALVEN_SOURCE_DIR) / "tools" / "run_fuzz.sh", project / "tools" / "run_fuzz.sh");
    write_file(project / "tests" / "fuzz" / "free_reader_fuzz.cpp", "");
    write_file(project / "tests" / "fuzz" / "new_reader_fuzz.cpp", "");
    const CommandResult r = run_command(
        {"bash", (project / "tools" / "run_fuzz.sh").string(), "--check", "inputs", "free_reader", "new_reader"}, {}, 120);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output, "no number of inputs for make test in tools/run_fuzz.sh for the fuzz target: new_reader\n");
    // A time needs no number.
    const CommandResult timed = run_command(
        {"bash", (project / "tools" / "run_fuzz.sh").string(), "--check", "5", "free_reader", "new_reader"}, {}, 120);
    EXPECT_EQ(timed.status, 0) << timed.output;
}

TEST(FuzzScript, TellsTheFindingsOfThisRunFromThoseLeftByAnEarlierOne) {
    struct Case {
        const char* what;
        bool earlier;  // a finding is left from an earlier run
        bool made;     // the target makes a finding in this run
        int status;
    };
    const Case cases[] = {
        {"no finding", false, false, 0},
        {"a finding of an earlier run only", true, false, 1},
        {"a finding of this run beside one of an earlier run", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FuzzBuild b(c.made ? "printf x > \"${prefix}crash-new\"\n" : "");
        if (c.earlier) write_file(b.finding("crash-old"), "y");
        const CommandResult r = b.run("3");
        ASSERT_EQ(r.status, c.status) << r.output;
        EXPECT_TRUE(fs::exists(b.ran())) << r.output;
        const std::string earlier_head = "findings left by an earlier run";
        const std::string this_run_head = "finding of this run in free_reader";
        EXPECT_EQ(r.output.find(earlier_head) != std::string::npos, c.earlier) << r.output;
        EXPECT_EQ(r.output.find(this_run_head) != std::string::npos, c.made) << r.output;
        if (c.earlier) {
            // The earlier finding is named under its own head, before the target runs.
            const std::size_t head = r.output.find(earlier_head);
            const std::size_t named = r.output.find(b.finding("crash-old").string());
            EXPECT_LT(head, named) << r.output;
            EXPECT_LT(named, r.output.find("fuzzing free_reader")) << r.output;
        }
        if (c.made) {
            // The finding of this run is named as such, and the earlier one is not among them.
            const std::string after = r.output.substr(r.output.find(this_run_head));
            EXPECT_NE(after.find(b.finding("crash-new").string()), std::string::npos) << r.output;
            EXPECT_EQ(after.find("crash-old"), std::string::npos) << r.output;
        }
        if (c.earlier && !c.made) {
            EXPECT_NE(r.output.find("no finding in this run"), std::string::npos) << r.output;
        }
    }
}

TEST(FuzzScript, LeavesNothingInTheTemporaryFolderEvenWhenATargetEndsOnAFinding) {
    // The stand-in makes its working folder in the temporary folder it is given and ends without
    // removing it, as libFuzzer ends a target on a finding; with and without a finding.
    for (const bool finding : {false, true}) {
        SCOPED_TRACE(finding ? "a finding" : "no finding");
        const FuzzBuild b(std::string("folder=$(mktemp -d \"${TMPDIR:-/tmp}/talven-fuzz-XXXXXX\")\n") +
                          "touch \"$folder/kept\"\n" + (finding ? "printf x > \"${prefix}crash-new\"\n" : ""));
        const fs::path tmp = b.dir / "tmp";
        fs::create_directories(tmp);
        const CommandResult r = b.run("3", {"TMPDIR=" + tmp.string()});
        EXPECT_EQ(r.status, finding ? 1 : 0) << r.output;
        EXPECT_TRUE(fs::exists(b.ran())) << r.output;
        EXPECT_TRUE(fs::is_empty(tmp)) << "left in the temporary folder: "
                                       << fs::directory_iterator(tmp)->path().string() << "\n" << r.output;
    }
}

TEST(FuzzStep, WithoutLibFuzzersRuntimeMakeTestSkipsItWithTheReasonAndMakeFuzzFails) {
    // A clang++ that compiles but cannot link a libFuzzer target, as where libFuzzer's runtime
    // is not installed.
    const fs::path dir = scratch_folder("fuzz-step");
    const std::string missing =
        "/usr/bin/ld: cannot find /usr/lib/llvm/lib/clang/lib/linux/libclang_rt.fuzzer-x86_64.a: No such file or "
        "directory";
    write_file(dir / "bin" / "clang++", "#!/bin/sh\necho '" + missing + "' >&2\nexit 1\n");
    fs::permissions(dir / "bin" / "clang++", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The test may itself run under make: its settings are not passed on.
    const std::vector<std::string> env = {"PATH=" + (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
                                          "MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
    const fs::path build = dir / "build-fuzz";
    struct Case {
        const char* target;
        int status;
        const char* says;
    };
    for (const Case& c : {Case{"test-fuzz", 0, "fuzz targets skipped: clang++ cannot link a libFuzzer target"},
                          Case{"fuzz", 2, "the fuzz targets cannot be built: clang++ cannot link a libFuzzer target"}}) {
        SCOPED_TRACE(c.target);
        const CommandResult r = run_command(
            {"make", "-C", TALVEN_SOURCE_DIR, "--no-print-directory", c.target, "BUILD_FUZZ=" + build.string()}, env,
            300);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(missing), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(build)) << "the fuzz build began:\n" << r.output;
    }
}

}  // namespace
}  // namespace talven::testing
