// Console input fed without end through a pipe (as `yes '' | talven` does): endless blank lines at
// a prompt, the same refused answer at a prompt that asks again (behind long blanks too, whose
// characters end it before the refusals do), and rounds of a dialogue that
// refuse an answer somewhere among answers taken. Each run ends with status 1 and a stop naming
// the prompt, well within the hang guard; as many refused answers as the run takes, then one
// taken, let the run go on to its end. A console whose output cannot be written ends the run at
// the next answer, even in a dialogue that goes round on answers taken.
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
// A `console` redirection of the program's standard output (such as "> /dev/full"), with any
// `limit` command before the program, stands in place of that pipe.
EndlessRun run_with_endless_answers(const e2e_fs::path& dir, const std::string& answers, const std::string& endless,
                                    const std::string& console = "", const std::string& limit = "") {
    write_file(dir / ".answers", answers);
    write_file(dir / ".endless", endless);
    const std::string program = ONE_THREAD + " timeout -k 10 " + std::to_string(HANG_GUARD_SECONDS) + " '" +
                                TALVEN_BINARY + "' 2> .stderr";
    const std::string feed = "cd '" + dir.string() + "' && { cat .answers; yes \"$(cat .endless)\"; } | ";
    const std::string cmd = console.empty()
                                ? feed + "{ " + program + "; echo $? > .status; } | tail -c 65536 > .stdout"
                                : feed + "{ " + limit + program + " " + console + "; echo $? > .status; }";
    EndlessRun r;
    if (std::system(cmd.c_str()) != 0) return r;
    r.status = std::atoi(read_file(dir / ".status").c_str());
    r.err = read_file(dir / ".stderr");
    r.out_tail = read_file(dir / ".stdout");
    return r;
}

std::string refused_beyond_capacity(const std::string& prompt) {
    return "ERROR: console input gave more than 100000 refused answers in the run at the prompt \"" + prompt +
           "\" - program stopped\n";
}

// All subbasins, the period as it stands, single run, states and monthly temperatures from the
// parameter file: the statistic options come next.
const std::string TO_STATISTIC_OPTIONS = "1\ny\n1\n1\n1\n";

// Each run of the cases ends with status 1 and the stop, after a last console line of its own.
struct EndlessCase {
    const char* what;
    std::string answers;
    std::string endless;
    std::string stop;
};

void expect_stops(std::initializer_list<EndlessCase> cases) {
    for (const EndlessCase& c : cases) {
        const auto dir = basin_small_copy("console-bounds");
        const EndlessRun r = run_with_endless_answers(dir, c.answers, c.endless);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, c.stop) << c.what;
        EXPECT_TRUE(r.out_tail.ends_with("\n")) << c.what;
    }
}

}  // namespace

TEST(ConsoleAnswerBounds, EndlessUnansweredPromptsEndNamingThePrompt) {
    expect_stops({
        {"blank lines at the first prompt", "", "",
         "ERROR: console input gave no answer in 10000 lines at the prompt \"type number to choose an option:\" - "
         "program stopped\n"},
        // Lines of 130 000 blanks (within what one argument of `yes` may hold) and no answer: the
        // capacity of 1 000 000 000 characters without a value is passed at the 7693rd line, before
        // the 10 000 lines of one answer.
        {"long blank lines at the first prompt", "", std::string(130000, ' '),
         "ERROR: console input gave more than 1000000000 characters in lines without a value in the run at the "
         "prompt \"type number to choose an option:\" - program stopped\n"},
        // A refused answer at the end of a line of 100 000 blanks: 100 002 characters a refused
        // answer, so the 10 000th brings them beyond 1 000 000 000, and the next answer stops.
        {"a refused answer behind long blanks at the first prompt", "", std::string(100000, ' ') + "9",
         "ERROR: console input gave more than 1000000000 characters in refused answers in the run at the "
         "prompt \"type number to choose an option:\" - program stopped\n"},
        {"a word at the statistic options", TO_STATISTIC_OPTIONS, "abc", refused_beyond_capacity("select statistic option:")},
        {"a subbasin outside 1 to 16", "2\n1\n", "99", refused_beyond_capacity("specify subbasin to simulate (ID-number):")},
        {"a choice outside the temperature-source menu", "1\ny\n1\n1\n", "7",
         refused_beyond_capacity("type number to choose an option:")},
        // DDS, absolute, one parameter (CTMIN_B); at the element menu "load" with a name that is
        // refused shows the menu again: the refusals count at the menu.
        {"a refused table name after the element menu's load", CALIBRATION_SETUP + "3\n1\n1\n4\n", " -4\n../sel.txt",
         refused_beyond_capacity("0 done:")},
    });
}

// Dialogues that go round with refused answers among answers taken, at prompts of the same words
// or at several prompts in turn: the refusals add up over the run, and the one beyond the
// capacity stops it, naming the prompt asked again.
TEST(ConsoleAnswerBounds, RoundsWithRefusalsAmongAnswersTakenEnd) {
    expect_stops({
        // DDS, absolute, CTMIN_B of the whole basin, bounds 0 and 5 confirmed, two objectives
        // (statistic 1, subbasin 1, default options, weight 0): weights that are all 0 are refused, and every
        // weight asked again is taken, 0 again. One refusal a round, among answers taken at a
        // prompt of the same words.
        {"weights that are all 0, asked again", CALIBRATION_SETUP + "3\n1\n1\n4\n-1\n0\n5\ny\n2\n1\n1\n0\n0\n1\n1\n0\n0\n", "0",
         refused_beyond_capacity("weight:")},
        // At the element menu specific subbasins, one outside 1 to 16 (refused), done with
        // nothing selected (refused at the menu): two refusals a round at two prompts in turn, so
        // the refusal beyond the capacity, an odd one, is the subbasin's.
        {"a subbasin refused, then done with nothing selected", CALIBRATION_SETUP + "3\n1\n1\n4\n", " -6\n99\n0",
         refused_beyond_capacity("[0 done] specify subbasin:")},
        // CTMIN_B of the whole basin (current value 1), then round after round the lower bound 2
        // refused and 1 taken, the upper bound 0 refused and 1 taken, the two bounds refused as
        // the same: three refusals a round, counted at the lower, upper and lower bound prompts,
        // so the refusal beyond the capacity (100001 = 3 * 33333 + 2) is an upper bound's.
        {"bounds refused in turn", CALIBRATION_SETUP + "3\n1\n1\n4\n-1\n", "2\n1\n0\n1",
         refused_beyond_capacity("specify upper constraint (def=   10.0):")},
    });
}

// As many refused answers as a run takes at the statistic options, half of them before and half
// after the current settings shown, then the options done: the run goes on to its normal end.
TEST(ConsoleAnswerBounds, AnswerTakenAfterRefusalsGoesOn) {
    const auto dir = basin_small_copy("console-refusals");
    std::string answers = TO_STATISTIC_OPTIONS;
    for (int k = 0; k < 50000; ++k) answers += "abc\n";
    answers += "1\n";
    for (int k = 0; k < 50000; ++k) answers += "abc\n";
    answers += "0\n\n";
    const ProgramRun r = run_program(dir, answers, ONE_THREAD);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    int refusals = 0;
    for (std::size_t at = r.out.find("not a valid number"); at != std::string::npos;
         at = r.out.find("not a valid number", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 100000);
    EXPECT_NE(r.out.find("Current settings:"), std::string::npos);
    EXPECT_NE(r.out.find("#### End of program ####"), std::string::npos);
}

// A dialogue that goes round on answers taken (the current settings shown at the statistic
// options, for ever) with a console that cannot be written: on a full device, closed, or a file
// beyond the file-size limit (1 MiB: above the copy of the parameter file in output/, written
// before the dialogue, whose lines are filled to 5000 characters). The run ends at the next answer
// after the failed write, saying so on standard error, with status 1.
TEST(ConsoleAnswerBounds, ConsoleThatCannotBeWrittenEndsTheDialogue) {
    struct Case {
        const char* what;
        std::string console;
        std::string limit;
    };
    const Case cases[] = {
        {"standard output on /dev/full", "> /dev/full", ""},
        {"standard output closed", ">&-", ""},
        {"standard output beyond the file-size limit", "> .stdout", "ulimit -f 2048; "},
    };
    for (const Case& c : cases) {
        const auto dir = basin_small_copy("console-lost-dialogue");
        const EndlessRun r = run_with_endless_answers(dir, TO_STATISTIC_OPTIONS, "1", c.console, c.limit);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err,
                  "ERROR: the console output (standard output) could not be written; the program ends with exit "
                  "status 1.\n")
            << c.what;
    }
}
