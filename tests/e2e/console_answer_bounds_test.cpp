// Console input that never gives an answer the program takes, fed without end through a pipe (as
// `yes '' | talven` does): endless blank lines at a prompt, and the same refused answer at a
// prompt that asks again. Each run ends with status 1 and a stop naming the prompt, well within
// the hang guard; answers refused up to the bound, then one taken, let the run go on to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/calibration_runs.hpp"
#include "e2e/e2e_basins.hpp"

using namespace talven::testing;

namespace {

constexpr int HANG_GUARD_SECONDS = 300;

struct EndlessRun {
    int status = -1;  // exit status of the program; 124 when the guard ended it
    std::string err;
    std::string out_tail;  // the end of the console output
};

// The answers, then `endless` over and over (each copy ends with a line end) as the console input.
// The program's exit status and standard error are kept whole, its console output only in its
// last 64 KiB, so that a run that never ended cannot fill the disk before the guard ends it.
EndlessRun run_with_endless_answers(const e2e_fs::path& dir, const std::string& answers, const std::string& endless) {
    write_file(dir / ".answers", answers);
    write_file(dir / ".endless", endless);
    const std::string cmd = "cd '" + dir.string() + "' && { cat .answers; yes \"$(cat .endless)\"; } | { " + ONE_THREAD +
                            " timeout -k 10 " + std::to_string(HANG_GUARD_SECONDS) + " '" + TALVEN_BINARY +
                            "' 2> .stderr; echo $? > .status; } | tail -c 65536 > .stdout";
    EndlessRun r;
    if (std::system(cmd.c_str()) != 0) return r;
    r.status = std::atoi(read_file(dir / ".status").c_str());
    r.err = read_file(dir / ".stderr");
    r.out_tail = read_file(dir / ".stdout");
    return r;
}

std::string refused_in_a_row(const std::string& prompt) {
    return "ERROR: console input gave more than 1000 refused answers in a row at the prompt \"" + prompt +
           "\" - program stopped\n";
}

// All subbasins, the period as it stands, single run, states and monthly temperatures from the
// parameter file: the statistic options come next.
const std::string TO_STATISTIC_OPTIONS = "1\ny\n1\n1\n1\n";

}  // namespace

TEST(ConsoleAnswerBounds, EndlessUnansweredPromptsEndNamingThePrompt) {
    struct Case {
        const char* what;
        std::string answers;
        std::string endless;
        std::string stop;
    };
    const Case cases[] = {
        {"blank lines at the first prompt", "", "",
         "ERROR: console input gave no answer in 10000 lines at the prompt \"type number to choose an option:\" - "
         "program stopped\n"},
        {"a word at the statistic options", TO_STATISTIC_OPTIONS, "abc", refused_in_a_row("select statistic option:")},
        {"a subbasin outside the basin", "2\n1\n", "99", refused_in_a_row("specify subbasin to simulate (ID-number):")},
        {"a choice outside the state-source menu", "1\ny\n1\n", "7",
         refused_in_a_row("type number to choose an option:")},
        // DDS, absolute, one parameter (CTMIN_B); at the element menu "load" with a name that is
        // refused shows the menu again: the refusals count at the menu.
        {"a refused table name after the element menu's load", CALIBRATION_SETUP + "3\n1\n1\n4\n", " -4\n../sel.txt",
         refused_in_a_row("0 done:")},
    };
    for (const Case& c : cases) {
        const auto dir = basin_small_copy("console-bounds");
        const EndlessRun r = run_with_endless_answers(dir, c.answers, c.endless);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, c.stop) << c.what;
        EXPECT_TRUE(r.out_tail.ends_with("\n")) << c.what;
    }
}

// A thousand refused answers in a row at the statistic options, then one taken: the run goes on to
// its normal end.
TEST(ConsoleAnswerBounds, AnswerTakenAfterRefusalsGoesOn) {
    const auto dir = basin_small_copy("console-refusals");
    std::string answers = TO_STATISTIC_OPTIONS;
    for (int k = 0; k < 1000; ++k) answers += "abc\n";
    answers += "0\n\n";
    const ProgramRun r = run_program(dir, answers, ONE_THREAD);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    int refusals = 0;
    for (std::size_t at = r.out.find("not a valid number"); at != std::string::npos;
         at = r.out.find("not a valid number", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 1000);
    EXPECT_NE(r.out.find("#### End of program ####"), std::string::npos);
}
