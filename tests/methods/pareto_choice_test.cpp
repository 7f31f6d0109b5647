// The listing of a Pareto front on the console and in output/Pareto.txt, and the choice of a set.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "calibration/calibration_data.hpp"
#include "control/child_process.hpp"
#include "control/console.hpp"
#include "control/output_file.hpp"
#include "methods/pareto_archive.hpp"
#include "methods/pareto_front_listing.hpp"
#include "model/run_fixture.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

const std::string PROMPT = "select \"best\" parameter set of Pareto front [#]: ";
const std::string TITLE = " parameter sets of the Pareto front:";
// Objectives NSE and MSE, parameters FK and BETA.
const std::string HEADER = "    #     NSE        MSE      FK             BETA        ";

class ParetoChoice : public ::testing::Test {
protected:
    void SetUp() override {
        allocate_calibration_data();
        init_statistics_table();
        OF_NUM = 2;
        OF_ISPEC(1, 1) = 1;
        OF_ISPEC(2, 1) = 8;
        P_NUM = 2;
        P_NAME(1) = "FK";
        P_NAME(2) = "BETA";
    }
    void TearDown() override { console_use_standard_input(); }

    // Three mutually uncovered sets: the start set, one with a NaN and a value too wide for its
    // field, and a third.
    void fill(ParetoArchive& archive) {
        ParameterVector p = make_parameter_vector();
        Array1<float> val{Bounds{1, 352}}, tra{Bounds{1, 352}};
        auto set = [&](float p1, float p2, float v1, float v2, float t1, float t2) {
            p(1) = p1, p(2) = p2, val(1) = v1, val(2) = v2, tra(1) = t1, tra(2) = t2;
        };
        set(0.5f, 2.0f, 0.8f, 12.25f, -0.8f, 12.25f);
        pareto_start(archive, p, val, tra);
        set(1.25f, -3.0f, NaN, 123456.0f, NaN, 1.0f);
        pareto_insert(archive, p, val, tra);
        set(0.0f, 10.0f, 0.9f, 20.0f, -0.9f, 20.0f);
        pareto_insert(archive, p, val, tra);
        ASSERT_EQ(archive.NSETS, 3);
    }
};

const std::string ROWS =
    "    1     0.8000    12.2500     0.5000     2.0000\n"
    "    2        NaN **********     1.2500    -3.0000\n"
    "    3     0.9000    20.0000     0.0000    10.0000\n";

TEST_F(ParetoChoice, ListsTheFrontAndRefusesChoicesOutsideIt) {
    test::ScratchFolder folder("pareto-choice");
    ParetoArchive archive;
    fill(archive);
    ParameterVector P_OPT = make_parameter_vector();
    console_use_input_text("0\n4\n-1\n3\n");
    console_capture_begin();
    const int ISET = pareto_choose(archive, P_OPT);
    const std::string out = console_capture_end();

    const std::string refused = " Error: ISET must be between 1 and           3\n";
    EXPECT_EQ(out, "\n" + TITLE + "\n" + HEADER + "\n" + ROWS + "\n" + PROMPT + refused + "\n" + PROMPT +
                       refused + "\n" + PROMPT + refused + "\n" + PROMPT + "\n");
    EXPECT_EQ(test::read_text("output/Pareto.txt"), TITLE + "\n" + HEADER + "\n" + ROWS);
    EXPECT_EQ(ISET, 3);
    EXPECT_EQ(OF_OPT(1), 0.9f);
    EXPECT_EQ(OF_OPT(2), 20.0f);
    EXPECT_EQ(P_OPT(1), 0.0f);
    EXPECT_EQ(P_OPT(2), 10.0f);
}

TEST_F(ParetoChoice, TakesTheStatisticValuesOfTheChosenSet) {
    test::ScratchFolder folder("pareto-choice-values");
    ParetoArchive archive;
    fill(archive);
    ParameterVector P_OPT = make_parameter_vector();
    console_use_input_text("2\n");
    console_capture_begin();
    EXPECT_EQ(pareto_choose(archive, P_OPT), 2);
    console_capture_end();
    // The untransformed statistics, not the compared values.
    EXPECT_TRUE(std::isnan(OF_OPT(1)));
    EXPECT_EQ(OF_OPT(2), 123456.0f);
    EXPECT_EQ(P_OPT(1), 1.25f);
    EXPECT_EQ(P_OPT(2), -3.0f);
}

TEST_F(ParetoChoice, ASecondListingReplacesTheFile) {
    test::ScratchFolder folder("pareto-replace");
    ParetoArchive archive;
    fill(archive);
    console_capture_begin();
    std::vector<FrontRow> rows;
    for (int j = 1; j <= 3; ++j) rows.push_back({j, archive.statistics(j), archive.parameters(j)});
    list_pareto_front(rows);
    // The same layout with other labels (a swarm lists particle numbers).
    rows.resize(1);
    rows[0].label = 17;
    list_pareto_front(rows);
    console_capture_end();
    EXPECT_EQ(test::read_text("output/Pareto.txt"),
              TITLE + "\n" + HEADER + "\n" + "   17     0.8000    12.2500     0.5000     2.0000\n");
}

// The listing is written whole before it replaces the earlier one: a kill while it is written
// (here when the new listing is whole and about to be put in place) leaves the earlier file whole.
TEST_F(ParetoChoice, KillWhileTheListingIsWrittenLeavesTheEarlierFileWhole) {
    test::ScratchFolder folder("pareto-kill");
    ParetoArchive archive;
    fill(archive);
    std::vector<FrontRow> rows;
    for (int j = 1; j <= 3; ++j) rows.push_back({j, archive.statistics(j), archive.parameters(j)});
    test::write_text("output/Pareto.txt", "earlier listing\n");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            console_capture_begin();
            set_replace_hook([](const std::string&) { ::raise(SIGKILL); });
            list_pareto_front(rows);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(test::read_text("output/Pareto.txt"), "earlier listing\n");
}

// A listing that cannot be put in output/Pareto.txt stands on the console alone, and the line
// that says so gives the system's reason where the refusal has not named what stands there on a
// line of its own (a link, a named pipe). The listing runs in a child process: the file is
// recorded as not written for the end of the program.
TEST_F(ParetoChoice, AListingThatCannotBeWrittenSaysWhy) {
    struct Case {
        const char* what;
        void (*put)();  // what stands in the place of output/Pareto.txt
        const char* reason;
        bool size_limit = false;  // the listing is written under a file-size limit of 64 bytes
    };
    const Case cases[] = {
        {"a folder", [] { std::filesystem::create_directory("output/Pareto.txt"); }, ": Is a directory"},
        {"a link", [] { std::filesystem::create_symlink("elsewhere.txt", "output/Pareto.txt"); }, ""},
        {"a named pipe", [] { ::mkfifo("output/Pareto.txt", 0600); }, ""},
        // The file is opened, but its lines fail when the close writes them.
        {"a file-size limit", [] {}, ": File too large", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchFolder folder("pareto-not-written");
        ParetoArchive archive;
        fill(archive);
        std::vector<FrontRow> rows;
        for (int j = 1; j <= 3; ++j) rows.push_back({j, archive.statistics(j), archive.parameters(j)});
        c.put();
        const int status = test::in_child([&] {
            rlimit before{};
            if (::getrlimit(RLIMIT_FSIZE, &before) != 0) std::_Exit(3);
            if (c.size_limit) {
                const rlimit limit{64, before.rlim_max};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
            }
            console_capture_begin();
            list_pareto_front(rows);
            const std::string console = console_capture_end();
            if (::setrlimit(RLIMIT_FSIZE, &before) != 0) std::_Exit(3);
            test::write_text("./console.txt", console);
        });
        ASSERT_EQ(status, 0);
        EXPECT_EQ(test::read_text("console.txt"), "\n" + TITLE + "\n" + HEADER + "\n" + ROWS +
                                                      " ERROR: cannot write the file \"output/Pareto.txt\"" +
                                                      c.reason + "; the front is listed above only.\n");
    }
}

TEST_F(ParetoChoice, ACallerMayRefuseNumbersInsideTheRange) {
    console_use_input_text("6 9\n2\n5\n");
    console_capture_begin();
    const int chosen = ask_front_choice("IB", 5, [](int n) { return std::string_view(n % 2 == 1 ? "" : "ERROR: particle not listed"); });
    const std::string out = console_capture_end();
    EXPECT_EQ(chosen, 5);
    EXPECT_EQ(out, "\n" + PROMPT + " Error: IB must be between 1 and           5\n" + "\n" + PROMPT +
                       " ERROR: particle not listed\n" + "\n" + PROMPT);
}

TEST_F(ParetoChoice, AnswerThatIsNoNumberStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            console_use_input_text("first\n");
            console_capture_begin();
            ask_front_choice("ISET", 3);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            console_use_input_text("");
            console_capture_begin();
            ask_front_choice("ISET", 3);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace talven
