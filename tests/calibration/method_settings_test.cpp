// The method settings step on the console: defaults, view and specify paths with their help texts
// and refusals, the monitor-file name and its overwrite question, and the maximum number of
// iterations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "calibration/calibration_pass.hpp"
#include "calibration/method_settings.hpp"
#include "calibration/pass_dialogue.hpp"
#include "control/model_data.hpp"
#include "model/run_fixture.hpp"

using namespace talven;
using talven::test::transcript;
namespace fs = std::filesystem;

namespace {

// Guard against a hang only.
constexpr unsigned HANG_GUARD_SECONDS = 120;

const std::string TITLE = "\n\n\n\n ##### Optimization settings #####\n\n";
const std::string MENU = "\n  use default settings [1]\n view default settings [2]\n      specify settings [3]: \n";
const std::string MAXITER = "\n\nSpecify maximum number of iterations for optimization: ";
const std::string CONFIRM_HEAD = "\n\n You specified following settings for optimization:\n";
const std::string CONFIRM_TAIL = "\nIs this correct? [y/n]: ";

std::string file_line(const std::string& name) {
    std::string line = " - file for monitoring optimization: " + name;
    line.resize(37 + 50, ' ');
    return line + "\n";
}

std::string settings(CalibrationPass& pass, const std::string& answers) {
    return transcript(answers, [&] { specify_method_settings(pass); });
}

void set_up(const char* method, const char* default_file = "monitor.txt") {
    allocate_calibration_data();
    OPTMETHOD = method;
    OPTFILE_DEFAULT = {default_file};
    OPTFILE = "something else";
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(MethodSettings, ViewForSceThenTheDefaults) {
    test::ScratchFolder folder("settings-view");
    set_up("SCE");
    CalibrationPass pass;
    const std::string out = settings(pass, "2\n4\n1\n5\n");
    const std::string expected = TITLE + MENU + "\n  default settings for optimization:\n"
                                 " - convergence criterion PECNTO:  0.00100\n"
                                 " - number of complexes:           3\n"
                                 " - initial seed for random numbers:   1976.000    \n" +
                                 file_line("monitor.txt") + MENU + "\n ERROR: not a valid selection!\n" + MENU +
                                 MAXITER;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(pass.OPT_SETTING, 0.001f);
    EXPECT_EQ(OPT_NPOP, 3);
    EXPECT_EQ(OPT_SEED, 1976.0f);
    EXPECT_EQ(OPTFILE, "monitor.txt");
    EXPECT_EQ(pass.OPT_MAXITER, 5);
}

TEST(MethodSettings, RosenbrockAccuracyWithHelpAndRefusalThenMaximumIterations) {
    test::ScratchFolder folder("settings-rosenbrock");
    set_up("Rosenbrock");
    CalibrationPass pass;
    const std::string out = settings(pass, "3\nh\ny\n-0.5\n0\nn\ny\n-1\n0\n");
    const std::string question = "* Specify accuracy of optimization? [h=help] [y/n]: ";
    const std::string expected =
        TITLE + MENU + question +
        "\n"
        "  HELP: accuracy of optimization\n"
        "   The accuracy is used for identifying an optimum to\n"
        "   stop the optimization.\n"
        "   The program computes the average change of the\n"
        "   objective function over the last iteration steps.\n"
        "   The number of such iteration steps is calculated as\n"
        "   three times the number of optimized parameters\n"
        "   (ie: each parameter is modified at least 3 times)\n"
        "   If the average change of the objective function is\n"
        "   less than the \"accuracy\" then the optimization is\n"
        "   stopped.\n"
        "   note: Because different objective functions have\n"
        "   different magnitudes, it is advisable to adjust the\n"
        "   accuracy with respect to the objective function.\n"
        "   rules: accuracy >= 0.0\n"
        "\n" +
        question + "   specify accuracy of optimization: \n ERROR: accuracy cannot be negative!\n\n" +
        "   specify accuracy of optimization: " +
        "* Specify file for monitoring optimization? [h=help] [y/n]: " + CONFIRM_HEAD +
        " - accuracy of optimization:  0.00000\n" + file_line("monitor.txt") + CONFIRM_TAIL + MAXITER +
        "\n ERROR: number of iterations cannot be negative!\n" + MAXITER;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(pass.OPT_SETTING, 0.0f);
    EXPECT_EQ(pass.OPT_MAXITER, 0);
}

TEST(MethodSettings, AnswerOtherThanYesToTheConfirmationGivesTheDefaultsBack) {
    test::ScratchFolder folder("settings-dds");
    set_up("DDS");
    CalibrationPass pass;
    // 0 and 1 are refused, 0.05 taken; capital Y skips the seed; "n" to the confirmation.
    const std::string out = settings(pass, "3\ny\n0\n1\n0.05\nY\nn\nn\n1\n3\n");
    EXPECT_EQ(count_of(out, "\n ERROR: value must be between 0.0 and 1.0!\n\n   specify neighborhood perturbation size: "),
              2);
    EXPECT_NE(out.find(CONFIRM_HEAD + " - neighborhood perturbation size:  0.05000\n"
                                      " - initial seed for random numbers:   1976.000    \n" +
                       file_line("monitor.txt") + CONFIRM_TAIL + "\n" + MENU + MAXITER),
              std::string::npos)
        << out;
    EXPECT_EQ(pass.OPT_SETTING, 0.2f);
    EXPECT_EQ(pass.OPT_MAXITER, 3);
}

TEST(MethodSettings, RangesOfComplexesParticlesAndSeed) {
    struct Case {
        const char* method;
        const char* answers;
        const char* error;
        int errors;
        int npop;
        float seed;
        float setting;
    };
    const Case cases[] = {
        {"SCE", "3\nn\ny\n0\n21\n20\nn\nn\ny\n0\n", "ERROR: invalid number of complexes!", 2, 20, 1976.0f, 0.001f},
        {"SCE", "3\nn\ny\n1\nn\nn\ny\n0\n", "ERROR: invalid number of complexes!", 0, 1, 1976.0f, 0.001f},
        // Any number of particles from 1 on is taken here: the swarms themselves refuse more
        // than they hold when they start.
        {"PSO", "3\ny\n0\n-3\n5000\nn\nn\ny\n0\n", "ERROR: invalid number of particles!", 2, 5000, 1976.0f,
         0.9f},
        {"moPSO", "3\ny\n1001\nn\nn\ny\n0\n", "ERROR", 0, 1001, 1976.0f, 0.9f},
        {"PSO", "3\ny\n1\nn\nn\ny\n0\n", "ERROR", 0, 1, 1976.0f, 0.9f},
        // Any seed is taken: the random numbers hold it to the 32-bit range.
        {"moPSO", "3\nn\ny\n3e9\nn\ny\n0\n", "ERROR", 0, 20, 3e9f, 0.9f},
        {"DDS", "3\nn\ny\n-2147483648\nn\ny\n0\n", "ERROR", 0, 20, -2147483648.0f, 0.2f},
        {"moMC", "3\ny\n2147483520\nn\ny\n0\n", "ERROR", 0, 20, 2147483520.0f, 0.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        test::ScratchFolder folder("settings-ranges");
        set_up(c.method);
        OPT_NPOP = 20;
        CalibrationPass pass;
        const std::string out = settings(pass, c.answers);
        EXPECT_EQ(count_of(out, c.error), c.errors) << out;
        EXPECT_EQ(OPT_NPOP, c.npop);
        EXPECT_EQ(OPT_SEED, c.seed);
        EXPECT_EQ(pass.OPT_SETTING, c.setting);
    }
}

TEST(MethodSettings, SettingsLinesOfEveryMethod) {
    struct Case {
        const char* method;
        std::vector<std::string> lines;
    };
    const std::string seed = " - initial seed for random numbers:   1976.000    ";
    const Case cases[] = {
        {"Rosenbrock", {" - accuracy of optimization:  0.00010"}},
        {"Monte Carlo", {seed}},
        {"DDS", {" - neighborhood perturbation size:  0.20000", seed}},
        {"SCE", {" - convergence criterion PECNTO:  0.00100", " - number of complexes:           3", seed}},
        {"PSO", {" - inertia weight:  0.90000", " - number of particles:          20", seed}},
        {"moMC", {seed}},
        {"moDDS", {" - neighborhood perturbation size:  0.20000", seed}},
        {"moPSO", {" - inertia weight:  0.90000", " - number of particles:          20", seed}},
        {"DStep", {}},
        {"moDStep", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        test::ScratchFolder folder("settings-lines");
        set_up(c.method);
        OPT_NPOP = 7;  // left as it is by the methods without a population
        CalibrationPass pass;
        settings(pass, "1\n0\n");
        EXPECT_EQ(method_settings_lines(pass.OPT_SETTING), c.lines);
        if (c.lines.size() < 2 || c.lines[1].find("number of") == std::string::npos) {
            EXPECT_EQ(OPT_NPOP, 7);
        }
    }
}

TEST(MethodSettings, TypedMonitorFileNameRefusalsAndOverwriteQuestion) {
    test::ScratchFolder folder("settings-file");
    test::write_text("output/old.txt", "old contents\n");
    set_up("DStep");
    CalibrationPass pass;
    const std::string long_name(51, 'a');
    // A quoted slash is part of the name (unquoted, the name would end before it): a folder of
    // output/ that does not exist is refused.
    const std::string answers = "3\ny\n..\n'a/b.txt'\n" + long_name + "\nold.txt\n2\nold.txt\n1\ny\n4\n";
    const std::string out = settings(pass, answers);
    const std::string name_prompt = "   name of file: ";
    const std::string outside = "\n ERROR: a result file name must be a relative name inside output/, without \"\\\" "
                                "or a \"..\" folder part (read: ..) - give another name\n";
    const std::string no_folder = "\n ERROR: the folder output/a does not exist (read: a/b.txt) - give another name\n";
    const std::string too_long = "\n ERROR: a result file name has at most 50 bytes (read: " + long_name +
                                 ", 51 bytes) - give another name\n";
    const std::string exists = "\n Warning: this file already exists!\n\n   overwrite existing file [1]\n"
                               "   specify other file name [2]: ";
    const std::string expected = TITLE + MENU + "* Specify file for monitoring optimization? [h=help] [y/n]: " +
                                 name_prompt + outside + name_prompt + no_folder + name_prompt +
                                 too_long + name_prompt + exists +
                                 name_prompt + exists + CONFIRM_HEAD + file_line("old.txt") + CONFIRM_TAIL + MAXITER;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(OPTFILE, "old.txt");
    // The file is replaced only when the monitor file is opened.
    EXPECT_EQ(test::read_text("output/old.txt"), "old contents\n");
    EXPECT_FALSE(fs::exists(fs::path("output") / long_name));
    EXPECT_FALSE(fs::exists("output/a"));
}

// A folder typed as the monitor file is said to be a folder and asked again, as in the save
// menu, without the overwrite question.
TEST(MethodSettings, TypedFolderIsAskedAgainWithoutTheOverwriteQuestion) {
    test::ScratchFolder folder("settings-typed-folder");
    fs::create_directories("output/runs");
    set_up("DDS");
    CalibrationPass pass;
    const std::string out = settings(pass, "3\nn\nn\ny\nruns\nmine.txt\ny\n7\n");
    EXPECT_NE(out.find("   name of file: \n ERROR: output/runs is a folder - give another name\n   name of file: "),
              std::string::npos)
        << out;
    EXPECT_EQ(count_of(out, "already exists"), 0) << out;
    EXPECT_EQ(OPTFILE, "mine.txt");
    EXPECT_TRUE(fs::is_directory("output/runs"));
}

// Blanks around a quoted name are no part of it: the existence question is asked for the file of
// that name, and no file with blanks in its name is made.
TEST(MethodSettings, QuotedNameWithBlanksAroundItIsTheNameWithoutThem) {
    test::ScratchFolder folder("settings-quoted-blanks");
    test::write_text("output/keep.txt", "kept\n");
    set_up("DDS");
    CalibrationPass pass;
    const std::string out = settings(pass, "3\nn\nn\ny\n'keep.txt '\n2\n' mine.txt '\ny\n7\n");
    EXPECT_EQ(count_of(out, "Warning: this file already exists!"), 1) << out;
    EXPECT_EQ(OPTFILE.str(), "mine.txt");
    EXPECT_EQ(test::read_text("output/keep.txt"), "kept\n");
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator("output")) made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"keep.txt", "mine.txt"}));
}

TEST(MethodSettings, NewTypedNameIsCreatedAndTheNextPassTakesTheDefaultAgain) {
    test::ScratchFolder folder("settings-new-file");
    set_up("moDStep");
    CalibrationPass pass;
    settings(pass, "3\ny\nmine.txt\ny\n1\n");
    EXPECT_EQ(OPTFILE, "mine.txt");
    EXPECT_TRUE(fs::exists("output/mine.txt"));
    settings(pass, "1\n1\n");
    EXPECT_EQ(OPTFILE, "monitor.txt");
}

// A default name that cannot be used is refused in the words of a typed one and asked for.
TEST(MethodSettings, DefaultNameThatCannotBeUsedIsReportedAndAskedAgain) {
    test::ScratchFolder folder("settings-bad-default");
    fs::create_directories("output/taken");
    // A link into a folder that does not exist, and one to a file outside output/: names that pass
    // every check of the name, but no result file is written through a link.
    fs::create_symlink("../nowhere/gone.txt", "output/gone.txt");
    test::write_text(fs::current_path() / "outside.txt", "kept\n");
    fs::create_symlink("../outside.txt", "output/outside.txt");
    // A named pipe, which an open for writing would wait on for ever (the guard ends a test that
    // hangs there).
    ASSERT_EQ(::mkfifo("output/pipe.txt", 0644), 0);
    struct Case {
        const char* name;
        std::string refusal;
    };
    const Case cases[] = {
        {"taken", "output/taken is a folder"},
        {"../up.txt", "a result file name must be a relative name inside output/, without \"\\\" or a \"..\" folder "
                      "part (read: ../up.txt)"},
        {"gone.txt", "output/gone.txt is a symbolic link, which the program writes no result file through"},
        {"outside.txt", "output/outside.txt is a symbolic link, which the program writes no result file through"},
        {"pipe.txt", "output/pipe.txt is a named pipe, not a regular file"},
    };
    ::alarm(HANG_GUARD_SECONDS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up("DDS", c.name);
        CalibrationPass pass;
        const std::string out = settings(pass, "1\nfresh.txt\n2\n");
        EXPECT_EQ(out, TITLE + MENU + "\n ERROR: " + c.refusal + " - give another name\n   name of file: " + MAXITER);
        EXPECT_EQ(OPTFILE, "fresh.txt");
        EXPECT_TRUE(fs::exists("output/fresh.txt"));
        fs::remove("output/fresh.txt");
    }
    ::alarm(0);
    EXPECT_TRUE(fs::is_fifo("output/pipe.txt"));
    EXPECT_FALSE(fs::exists("up.txt"));
    EXPECT_FALSE(fs::exists("nowhere"));
    EXPECT_EQ(test::read_text("outside.txt"), "kept\n");
}

// The name of defaults.txt is checked as written there, which defaults.txt itself does not refuse:
// a name longer than the setting is refused whole (never cut to its first 50 bytes), and a name
// whose line opens a quote that it does not close is refused in the words of that line.
TEST(MethodSettings, DefaultNameIsCheckedAsWrittenInTheDefaultsFile) {
    test::ScratchFolder folder("settings-default-as-written");
    const std::string long_name(51, 'm');
    struct Case {
        NameAsWritten written;
        std::string refusal;
    };
    const Case cases[] = {
        {{long_name, false}, "a result file name has at most 50 bytes (read: " + long_name + ", 51 bytes)"},
        {{"open.txt", true}, "the file name of OPTFILE in \"defaults.txt\" opens a quote that its line does not close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        set_up("DDS");
        OPTFILE_DEFAULT = c.written;
        CalibrationPass pass;
        const std::string out = settings(pass, "1\nfresh.txt\n2\n");
        EXPECT_EQ(out, TITLE + MENU + "\n ERROR: " + c.refusal + " - give another name\n   name of file: " + MAXITER);
        EXPECT_EQ(OPTFILE, "fresh.txt");
        EXPECT_FALSE(fs::exists("output/" + long_name.substr(0, 50)));
        EXPECT_FALSE(fs::exists("output/open.txt"));
        fs::remove("output/fresh.txt");
    }
}

// A name under which the program writes another file is refused and asked again, typed or from
// the defaults file, in the same words: the Pareto listing, the SCE report, the folder of the
// Monte Carlo run files, the files written at start, the state file and the result files of the
// save menu's output-table run at the output level in use. A typed NUL is refused as such.
// Nothing is created under a refused name.
TEST(MethodSettings, NameOfAnotherFileOfTheCalibrationIsRefused) {
    using namespace std::string_literals;
    struct Case {
        std::string name;
        int level;  // OUTPUTTYPE
        std::string what;
    };
    const auto table = [&](int level) { return "a result file of a model run at output level " + std::to_string(level); };
    const Case cases[] = {
        {"Pareto.txt", 0, "the listing of the Pareto front"},
        {"sceout.txt", 0, "the report of the SCE search"},
        {"res", 0, "the folder of the Monte Carlo run files"},
        {"statevar.dmp", 0, "the state file"},
        {"parameters.txt", 0, "the copy of the parameter file"},
        {"topology.txt", 0, "the topology file"},
        {"TMMON_calc_200010-200110.txt", 0, "the table of monthly mean temperatures"},
        {"TALVEN.plus1B", 1, table(1)},
        {"TALVEN.prec", 3, table(3)},
        {"var_glac.txt", 2, table(2)},
        {"monitor.txt", 3, table(3)},
        {"monitor_sb0012.txt", 3, table(3)},
        {"16_avg_Fall.txt", 3, table(3)},
    };
    const int level = OUTPUTTYPE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder("settings-other-file");
        OUTPUTTYPE = c.level;
        // Typed: refused as in the save menu.
        set_up("DDS");
        CalibrationPass pass;
        std::string out = settings(pass, "3\nn\nn\ny\n" + c.name + "\nmine.txt\ny\n7\n");
        const std::string typed_refusal = "\n ERROR: output/" + c.name + " is " + c.what + " - give another name\n";
        EXPECT_NE(out.find("   name of file: " + typed_refusal + "   name of file: "), std::string::npos) << out;
        EXPECT_EQ(OPTFILE, "mine.txt");
        // From the defaults file.
        set_up("DDS", c.name.c_str());
        out = settings(pass, "1\nfresh.txt\n7\n");
        EXPECT_EQ(out, TITLE + MENU + typed_refusal + "   name of file: " + MAXITER);
        EXPECT_EQ(OPTFILE, "fresh.txt");
        EXPECT_FALSE(fs::exists("output/" + c.name));
    }
    // Below the level that writes it, a result-file name is free.
    OUTPUTTYPE = 2;
    {
        test::ScratchFolder folder("settings-free-name");
        set_up("DDS");
        CalibrationPass pass;
        const std::string out = settings(pass, "1\n7\n");
        EXPECT_EQ(out, TITLE + MENU + MAXITER);
        EXPECT_EQ(OPTFILE, "monitor.txt");
    }
    OUTPUTTYPE = level;

    test::ScratchFolder folder("settings-nul");
    set_up("DDS");
    CalibrationPass pass;
    const std::string out = settings(pass, "3\nn\nn\ny\nop\0t.txt\nopt.txt\ny\n7\n"s);
    EXPECT_NE(out.find("   name of file: \n ERROR: a result file name cannot hold a NUL character - give another name\n"
                       "   name of file: "),
              std::string::npos)
        << out;
    EXPECT_EQ(OPTFILE, "opt.txt");
    EXPECT_FALSE(fs::exists("output/op"));
}

TEST(MethodSettings, HelpTextOfEveryQuestionThenTheQuestionAgain) {
    struct Case {
        const char* method;
        int questions;  // questions of the method, the monitor file included
        const char* question;
        std::vector<std::string> help;
    };
    const std::vector<std::string> seed_help = {" HELP: initial seed for random numbers",
                                                "  The initial seed affects the sequence of all",
                                                "  random numbers. Any (large) integer is fine."};
    const std::vector<std::string> file_help = {" HELP: file for monitoring optimization",
                                                "  Here you can specify a filename different from the",
                                                "  default filename where the program writes the",
                                                "  progress of optimization for monitoring purposes."};
    const Case cases[] = {
        {"DDS", 3, "* Specify neighborhood perturbation size?",
         {" HELP: neighborhood perturbation size", "  The neighborhood perturbation size affects how",
          "  localized the search of DDS is performed. A small", "  value results in a more local search whereas",
          "  a large value results in a broader search.", "  rules: 0.0 < perturbation size < 1.0"}},
        {"SCE", 4, "* Specify number of complexes?",
         {" HELP: number of complexes", "  The number of complexes represents NGS of SCE.",
          "  rules: 1 <= number of complexes <= 20"}},
        {"PSO", 3, "* Specify number of particles?",
         {" HELP: number of particles", "  The number of particles determines the size of the",
          "  population in the PSO optimization.", "  rules: 1 <= number of particles"}},
        {"moMC", 2, "* Specify initial seed for random numbers?", seed_help},
        {"DStep", 1, "* Specify file for monitoring optimization?", file_help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        test::ScratchFolder folder("settings-help");
        set_up(c.method);
        CalibrationPass pass;
        std::string answers = "3\n";
        for (int q = 0; q < c.questions; ++q) answers += "h\nn\n";
        const std::string out = settings(pass, answers + "y\n0\n");
        const std::string question = std::string(c.question) + " [h=help] [y/n]: ";
        std::string block = question + "\n";
        for (const std::string& line : c.help) block += " " + line + "\n";
        block += "\n" + question;
        EXPECT_NE(out.find(block), std::string::npos) << out;
        EXPECT_EQ(count_of(out, " HELP: "), c.questions);
    }
}

TEST(MethodSettings, HelpTextOfTheConvergenceCriterion) {
    test::ScratchFolder folder("settings-help-sce");
    set_up("SCE");
    CalibrationPass pass;
    const std::string out = settings(pass, "3\nh\nn\nn\nn\nn\ny\n0\n");
    const std::string question = "* Specify convergence criterion PECNTO? [h=help] [y/n]: ";
    // The line between these two completes the parenthesis with the published source of SCE.
    const std::string before = question +
                               "\n"
                               "  HELP: convergence criterion PECNTO\n"
                               "   The convergence criterion PECNTO is used for\n"
                               "   identifying an optimum to stop the optimization.\n"
                               "   If the objective function has not improved by\n"
                               "   PECNTO*100 percent in KSTOP shuffling loops, then\n"
                               "   the optimization is stopped (see documentation\n"
                               "   ";
    const std::string after = "1994)\n   rules: PECNTO >= 0.0\n\n" + question;
    const std::size_t at = out.find(before);
    ASSERT_NE(at, std::string::npos) << out;
    const std::size_t end = out.find(after, at);
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_EQ(out.find('\n', at + before.size()), end + 5);
}
