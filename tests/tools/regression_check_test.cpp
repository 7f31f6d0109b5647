// The regression check (tools/record_regression.sh check) with thread counts other than those its
// baseline was recorded with: the comparison of small checksum files (tools/compare_regression.sh)
// compares the counts both files hold and names the others, and a list of counts that has none of
// the baseline's is refused before any basin is written or run; so is, by record as by check, a
// list without a count, with a word that is no count or with a count twice, a mode the check does
// not know, an empty one too (no argument at all means check), and a build folder without the
// program or the basin writer; no refusal makes the regression folder or writes in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_program.hpp"
#include "tools/child_command.hpp"

namespace talven::testing {
namespace {

namespace fs = std::filesystem;

std::string tool(const std::string& name) { return (fs::path(TALVEN_SOURCE_DIR) / "tools" / name).string(); }

// Checksum lines as the check writes them: two runs of each count, a status and two files each.
// The run "hourly" of the count `changed` gets another checksum of its runoff file.
std::string checksums(const std::vector<int>& counts, int changed = 0) {
    std::string s;
    for (const int t : counts) {
        const std::string threads = " threads=" + std::to_string(t) + " ";
        for (const std::string run : {"example", "hourly"}) {
            const std::string runoff = run == "hourly" && t == changed ? "ffff" : "aaaa";
            s += run + threads + "status 0\n";
            s += run + threads + "runoff.txt " + runoff + "\n";
            s += run + threads + "console bbbb\n";
        }
    }
    return s;
}

TEST(RegressionCheck, ComparesOnlyTheThreadCountsOfTheBaselineAndNamesTheOthers) {
    struct Case {
        const char* what;
        std::vector<int> made;  // counts of the new checksums
        int changed;            // count whose hourly run differs (0: none)
        int status;
        std::vector<std::string> said;      // lines (or parts) the comparison writes
        std::vector<std::string> not_said;  // and what it must not write
    };
    const std::string same = "is the same as in the baseline";
    const Case cases[] = {
        {"the baseline's counts", {1, 2, 8}, 0, 0, {"every checksum of the runs of thread counts 1 2 8 " + same}, {"not compared", "differ"}},
        {"a count the baseline does not hold",
         {1, 4},
         0,
         0,
         {"runs of thread count 4 not compared: the baseline", "holds none of that count (its counts: 1 2 8)",
          "the baseline's runs of thread count 2 not compared: none of that count were made",
          "the baseline's runs of thread count 8 not compared", "every checksum of the runs of thread counts 1 " + same},
         {"differ", "thread count 1 not compared"}},
        {"a count in common that differs",
         {1, 4},
         1,
         1,
         {"threads=1: > hourly runoff.txt ffff", "threads=1: < hourly runoff.txt aaaa",
          "checksums of the runs of thread count 1 differ from the baseline", "runs of thread count 4 not compared"},
         {same, "thread count 4 differ"}},
        {"one count of several differs",
         {1, 2, 8},
         8,
         1,
         {"checksums of the runs of thread count 8 differ from the baseline"},
         {"thread count 1 differ", "thread count 2 differ", same}},
        {"no count in common", {4}, 0, 2, {"nothing compared", "(thread counts: 4)", "(thread counts: 1 2 8)"}, {same}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = scratch_folder("regression-compare");
        write_file(dir / "baseline.txt", checksums({1, 2, 8}));
        write_file(dir / "check.txt", checksums(c.made, c.changed));
        const CommandResult r =
            run_command({"bash", tool("compare_regression.sh"), (dir / "baseline.txt").string(), (dir / "check.txt").string()},
                        {}, 120);
        EXPECT_EQ(r.status, c.status) << r.output;
        for (const std::string& s : c.said) EXPECT_NE(r.output.find(s), std::string::npos) << s << "\n" << r.output;
        for (const std::string& s : c.not_said) EXPECT_EQ(r.output.find(s), std::string::npos) << s << "\n" << r.output;
    }
}

TEST(RegressionCheck, ThreadCountsWithoutAnyOfTheBaselinesAreRefusedBeforeAnythingRuns) {
    // A recorded baseline of the counts 1 and 2 in REGRESSION_DIR; the build folder holds no
    // program, which would be refused with another line after the thread list. The mode check given, and no
    // argument at all, which means check: the script is a copy in a scratch project, so that its
    // default build folder is the project's build/.
    for (const bool mode_given : {true, false}) {
        SCOPED_TRACE(mode_given ? "check" : "no argument");
        const fs::path dir = scratch_folder("regression-threads");
        const fs::path project = dir / "project";
        fs::create_directories(project / "tools");
        fs::create_directories(project / "build");
        for (const char* script : {"record_regression.sh", "compare_regression.sh", "clock_stamp.sh"})
            fs::copy_file(tool(script), project / "tools" / script);
        const fs::path base = dir / "regression";
        write_file(base / "baseline.txt", checksums({1, 2}));
        std::vector<std::string> argv = {"bash", (project / "tools" / "record_regression.sh").string()};
        if (mode_given) argv.insert(argv.end(), {"check", (project / "build").string()});
        const CommandResult r =
            run_command(argv, {"REGRESSION_DIR=" + base.string(), "REGRESSION_THREADS=4 8"}, 120);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("REGRESSION_THREADS=\"4 8\" holds none of the thread counts of the baseline " +
                                (base / "baseline.txt").string() + " (1 2)"),
                  std::string::npos)
            << r.output;
        // No basin written.
        EXPECT_FALSE(fs::exists(base / "basins")) << r.output;
    }
}

TEST(RegressionCheck, RefusesABadThreadListOrAMissingBuildBeforeItMakesTheRegressionFolder) {
    // REGRESSION_DIR does not exist yet; the check compares with tools/regression_baseline.txt
    // (thread counts 1, 2 and 8). The build folder holds what each case names: the programs are
    // stand-ins that would fail the check if they ran.
    struct Case {
        const char* what;
        const char* threads;                // REGRESSION_THREADS
        bool build;                         // the build folder exists
        std::vector<std::string> programs;  // the programs in it
        std::string says;                   // the line, after the build folder's path where it names one
    };
    const std::string writer = "write_regression_basins";
    const Case cases[] = {
        {"no thread count of the baseline", "4", true, {"talven", writer},
         "REGRESSION_THREADS=\"4\" holds none of the thread counts of the baseline"},
        {"no build folder", "1", false, {}, " the second argument"},
        {"no program", "1", true, {writer}, "/talven: the check needs the program talven and the basin writer"},
        {"no basin writer", "1", true, {"talven"}, "/" + writer + ": the check needs the program talven"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = scratch_folder("regression-refusals");
        const fs::path build = dir / "build";
        const fs::path base = dir / "regression";
        if (c.build) fs::create_directories(build);
        for (const std::string& program : c.programs) {
            write_file(build / program, "#!/bin/sh\nexit 1\n");
            fs::permissions(build / program, fs::perms::owner_all);
        }
        const CommandResult r = run_command({"bash", tool("record_regression.sh"), "check", build.string()},
                                            {"REGRESSION_DIR=" + base.string(), std::string("REGRESSION_THREADS=") + c.threads}, 120);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.says << "\n" << r.output;
        if (!c.build) {
            EXPECT_EQ(r.output.rfind("no build folder " + build.string() + ": ", 0), 0u) << r.output;
        }
        if (c.programs.size() == 1) {
            EXPECT_EQ(r.output.rfind("no program " + build.string() + "/", 0), 0u) << r.output;
        }
        // One refusal, nothing else: not bash's own words, and no folder made.
        EXPECT_EQ(r.output.find("No such file"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(base)) << r.output;
    }
}

TEST(RegressionCheck, RecordChecksTheThreadListAsCheckDoesBeforeItMakesAnything) {
    // A recorded baseline of the counts 1, 2 and 8 in REGRESSION_DIR, and a build folder without
    // the programs: a list taken reaches the refusal of the missing program, which comes next; a
    // list refused stops before it. Either way the baseline stays as it is and nothing is made
    // beside it (record would write its checksums over it and the basins beside it).
    struct Case {
        const char* threads;    // REGRESSION_THREADS
        std::string record;     // what record says of it, or "" where it takes the list
        std::string check;      // what check says of it, or "" where it takes the list
    };
    const std::string no_count = "which is no thread count: list whole numbers from 1";
    const std::string none_of_baseline = "holds none of the thread counts of the baseline";
    const Case cases[] = {
        {"2 1", "", ""},
        {"4", "", none_of_baseline},  // a count the baseline lacks: a new baseline may hold it
        {"1 4", "", ""},
        {"x", "holds 'x', " + no_count, "holds 'x', " + no_count},
        {"1 x", "holds 'x', " + no_count, "holds 'x', " + no_count},
        {"0", "holds '0', " + no_count, "holds '0', " + no_count},
        {"01", "holds '01', " + no_count, "holds '01', " + no_count},
        {"2,8", "holds '2,8', " + no_count, "holds '2,8', " + no_count},
        {"1 2 1", "names the thread count 1 twice", "names the thread count 1 twice"},
        {" ", "holds no thread count", "holds no thread count"},
    };
    const std::string baseline = checksums({1, 2, 8});
    for (const Case& c : cases) {
        for (const std::string mode : {"record", "check"}) {
            SCOPED_TRACE(mode + " with REGRESSION_THREADS='" + c.threads + "'");
            const std::string& refusal = mode == "record" ? c.record : c.check;
            const fs::path dir = scratch_folder("regression-thread-list");
            const fs::path base = dir / "regression";
            write_file(base / "baseline.txt", baseline);
            fs::create_directories(dir / "build");
            const CommandResult r =
                run_command({"bash", tool("record_regression.sh"), mode, (dir / "build").string()},
                            {"REGRESSION_DIR=" + base.string(), std::string("REGRESSION_THREADS=") + c.threads}, 120);
            EXPECT_EQ(r.status, 2) << r.output;
            if (refusal.empty()) {
                EXPECT_EQ(r.output.rfind("no program " + (dir / "build").string() + "/talven: ", 0), 0u) << r.output;
            } else {
                EXPECT_EQ(r.output.rfind(std::string("REGRESSION_THREADS=\"") + c.threads + "\" ", 0), 0u) << r.output;
                EXPECT_NE(r.output.find(refusal), std::string::npos) << refusal << "\n" << r.output;
                EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
            }
            EXPECT_EQ(read_file(base / "baseline.txt"), baseline);
            std::vector<std::string> made;
            for (const fs::directory_entry& e : fs::directory_iterator(base)) made.push_back(e.path().filename().string());
            EXPECT_EQ(made, std::vector<std::string>{"baseline.txt"});
        }
    }
}

TEST(RegressionCheck, AModeOtherThanRecordOrCheckIsRefusedBeforeAnythingRuns) {
    // The build folder holds no program and REGRESSION_DIR does not exist yet: anything beyond the
    // refusal would fail otherwise or make the folder. An empty mode is a mode given, not check.
    for (const std::string mode : {"chek", "--help", "-h", "Record", "check2", " check", ""}) {
        SCOPED_TRACE("mode '" + mode + "'");
        const fs::path dir = scratch_folder("regression-mode");
        const fs::path base = dir / "regression";
        fs::create_directories(dir / "build");
        const CommandResult r = run_command({"bash", tool("record_regression.sh"), mode, (dir / "build").string()},
                                            {"REGRESSION_DIR=" + base.string()}, 120);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(r.output.rfind("usage: tools/record_regression.sh [record|check] [BUILD]", 0), 0u) << r.output;
        EXPECT_NE(r.output.find("(no mode '" + mode + "'; without a mode: check)"), std::string::npos) << r.output;
        // One line and nothing else: no basin writer built, nothing written.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
        EXPECT_FALSE(fs::exists(base)) << r.output;
    }
}

}  // namespace
}  // namespace talven::testing
