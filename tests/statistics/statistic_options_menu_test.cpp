// The statistic options menu on the console: a transcript from an answer text, its refusals,
// and the copy of the settings of objective 1 to every objective.
#include <gtest/gtest.h>

#include <string>

#include "control/console.hpp"
#include "statistics/evaluation_fixture.hpp"
#include "statistics/objective_settings.hpp"

using namespace talven;

namespace {

const std::string MENU =
    "\n"
    "    Available statistic options:\n"
    "          view current settings [1]\n"
    "  start time-step of evaluation [2]\n"
    "    end time-step of evaluation [3]\n"
    "       transform with logarithm [4]\n"
    "       lag for auto-correlation [5]\n"
    " lower threshold for evaluation [6]\n"
    " upper threshold for evaluation [7]\n"
    "              evaluation months [8]\n"
    "           change pdiff settigs [9]\n"
    "                           done [0]\n";

const std::string SELECT = "\n        select statistic option: ";
const std::string NOT_A_NUMBER = " ERROR: not a valid number - please enter again\n";

std::string run_menu(const std::string& answers) {
    console_use_input_text(answers);
    console_capture_begin();
    edit_statistic_settings();
    std::string out = console_capture_end();
    console_use_standard_input();
    return out;
}

}  // namespace

TEST(StatisticOptionsMenu, TranscriptWithEveryItemAndRefusals) {
    test::set_up_basin(2, 48);
    const std::string answers =
        "abc\n1\n"            // a word is refused, then the settings are shown
        "2\nx\n50\n5\n"       // start step: a word and a step after the period are refused
        "3\n0\n2\n40\n"       // end step: a step before the period and one before the start are refused
        "4\nY\n4\nyes\n"      // only a lower-case y switches the logarithm on
        "5\n-3\n6\nnan\n0.5\n7\ninf\n1e4\n"  // thresholds must be finite
        "8\n8\n13\n6\n7\n0\n"  // months 8, 6, 7; 13 is refused
        "9\n4\n12\n"
        "1\n10\n";            // settings again, then an invalid selection leaves the menu
    const std::string expected =
        "\n\n\n %%%%%%%%%%%%%%% statistic options %%%%%%%%%%%%%%%\n" + MENU +
        SELECT + NOT_A_NUMBER + "        select statistic option: \n"
        "               Current settings:\n"
        "  start time-step of evaluation:           1\n"
        "    end time-step of evaluation:          48\n"
        "       transform with logarithm:  no\n"
        "       lag for auto-correlation:           1\n"
        " lower threshold for evaluation:  0.0000000E+00\n"
        " upper threshold for evaluation:   99999.00    \n"
        "              evaluation months:  1  2  3  4  5  6  7  8  9 10 11 12\n" +
        MENU +
        SELECT + "\n specify start time-step of evaluation: " + NOT_A_NUMBER +
        " specify start time-step of evaluation: "
        " ERROR: the time-step lies outside the simulation period (1 to 48) - please enter again\n"
        " specify start time-step of evaluation: " +
        SELECT + "\n specify end time-step of evaluation: "
        " ERROR: the time-step lies outside the simulation period (1 to 48) - please enter again\n"
        " specify end time-step of evaluation: "
        " ERROR: the end time-step lies before the start time-step - please enter again\n"
        " specify end time-step of evaluation: " +
        SELECT + "\n Transform with logarithm? [y/n]: " +
        SELECT + "\n Transform with logarithm? [y/n]: " +
        SELECT + "\n specify lag for auto-correlation: " +
        SELECT + "\n specify lower threshold for evaluation: " + NOT_A_NUMBER +
        " specify lower threshold for evaluation: " +
        SELECT + "\n specify upper threshold for evaluation: " + NOT_A_NUMBER +
        " specify upper threshold for evaluation: " +
        SELECT + "\n specify evaluation month [0=done]:  specify evaluation month [0=done]: "
        " ERROR: a month is a number from 1 to 12, 0 ends the list - please enter again\n"
        " specify evaluation month [0=done]:  specify evaluation month [0=done]: "
        " specify evaluation month [0=done]: " +
        SELECT + "\n number of maxima:  event window radius in timesteps: " +
        SELECT + "\n"
        "               Current settings:\n"
        "  start time-step of evaluation:           5\n"
        "    end time-step of evaluation:          40\n"
        "       transform with logarithm:  yes\n"
        "       lag for auto-correlation:          -3\n"
        " lower threshold for evaluation:  0.5000000    \n"
        " upper threshold for evaluation:   10000.00    \n"
        "              evaluation months:  6  7  8\n" +
        MENU + SELECT + "\n Error: invalid selection.\n";
    EXPECT_EQ(run_menu(answers), expected);

    // The settings of objective 1 now hold for every objective; statistic and subbasin stay.
    for (int k : {1, 22, 42}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(OF_ISPEC(k, 1), (k - 1) % 21 + 1);
        EXPECT_EQ(OF_ISPEC(k, 2), (k - 1) / 21 + 1);
        EXPECT_EQ(OF_ISPEC(k, 3), 5);
        EXPECT_EQ(OF_ISPEC(k, 4), 40);
        EXPECT_EQ(OF_ISPEC(k, 5), 1);
        EXPECT_EQ(OF_ISPEC(k, 6), -3);
        EXPECT_EQ(OF_RSPEC(k, 1), 0.5f);
        EXPECT_EQ(OF_RSPEC(k, 2), 10000.0f);
        EXPECT_EQ(OF_RSPEC(k, 3), 1.0f);
        for (int m = 1; m <= 12; ++m) EXPECT_EQ(OF_MON(k, m), (m >= 6 && m <= 8) ? 1 : 0) << m;
    }
    EXPECT_EQ(PEAK_COUNT, 4);
    EXPECT_EQ(PEAK_RADIUS, 12);
    // A later default table keeps the peak settings.
    default_objective_settings();
    EXPECT_EQ(PEAK_COUNT, 4);
    EXPECT_EQ(PEAK_RADIUS, 12);
    EXPECT_EQ(OF_ISPEC(42, 3), 1);
}

TEST(StatisticOptionsMenu, CalibrationModeAndShortAnswers) {
    struct Case {
        const char* what;
        int run_mode;
        const char* answers;
        std::string transcript;
        int months_on;  // evaluated months of every objective afterwards
    };
    const Case cases[] = {
        {"done at once, no banner outside the single run", 1, "0\n", MENU + SELECT + "\n", 12},
        {"run mode 2 shows no banner either", 2, "0\n", MENU + SELECT + "\n", 12},
        {"item 8 without months leaves no month", 0, "8\n0\n0\n",
         "\n\n\n %%%%%%%%%%%%%%% statistic options %%%%%%%%%%%%%%%\n" + MENU + SELECT +
             "\n specify evaluation month [0=done]: " + SELECT + "\n",
         0},
        {"invalid selection -1 keeps what was entered", 1, "8\n3\n0\n-1\n",
         MENU + SELECT + "\n specify evaluation month [0=done]:  specify evaluation month [0=done]: " + SELECT +
             "\n Error: invalid selection.\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::set_up_basin(3, 10);
        RUN_MODE = c.run_mode;
        EXPECT_EQ(run_menu(c.answers), c.transcript);
        EXPECT_EQ(OF_NUM, 63);
        for (int k : {1, 22, 63}) {
            int on = 0;
            for (int m = 1; m <= 12; ++m) on += OF_MON(k, m);
            EXPECT_EQ(on, c.months_on) << k;
            EXPECT_EQ(OF_ISPEC(k, 3), 1);
            EXPECT_EQ(OF_ISPEC(k, 4), 10);
        }
    }
    RUN_MODE = 0;
}

TEST(ObjectiveTable, DefaultLayout) {
    test::set_up_basin(3, 240);
    SPINUP = 24;
    default_objective_settings();
    EXPECT_EQ(OF_NUM, 63);
    struct Row {
        int k, statistic, subbasin;
    };
    for (Row r : {Row{1, 1, 1}, Row{21, 21, 1}, Row{22, 1, 2}, Row{40, 19, 2}, Row{63, 21, 3}}) {
        SCOPED_TRACE(r.k);
        EXPECT_EQ(OF_ISPEC(r.k, 1), r.statistic);
        EXPECT_EQ(OF_ISPEC(r.k, 2), r.subbasin);
        EXPECT_EQ(OF_ISPEC(r.k, 3), 25);
        EXPECT_EQ(OF_ISPEC(r.k, 4), 240);
        EXPECT_EQ(OF_ISPEC(r.k, 5), 0);
        EXPECT_EQ(OF_ISPEC(r.k, 6), 1);
        EXPECT_EQ(OF_RSPEC(r.k, 1), 0.0f);
        EXPECT_EQ(OF_RSPEC(r.k, 2), 99999.0f);
        EXPECT_EQ(OF_RSPEC(r.k, 3), 1.0f);
        for (int m = 1; m <= 12; ++m) EXPECT_EQ(OF_MON(r.k, m), 1);
    }
}

// The first evaluated step is the step after the spin-up: step 1 for a spin-up of 0 or less, and
// for the largest spin-up the largest step (its step after cannot be held), beyond the period.
TEST(ObjectiveTable, FirstStepAfterAnySpinUp) {
    test::set_up_basin(1, 48);
    struct Case {
        int spinup, first;
    };
    for (Case c : {Case{-2147483647 - 1, 1}, Case{-5, 1}, Case{0, 1}, Case{47, 48}, Case{48, 49}, Case{500, 501},
                   Case{2147483646, 2147483647}, Case{2147483647, 2147483647}}) {
        SPINUP = c.spinup;
        default_objective_settings();
        EXPECT_EQ(OF_ISPEC(1, 3), c.first) << c.spinup;
        EXPECT_EQ(OF_ISPEC(OF_NUM, 3), c.first) << c.spinup;
        EXPECT_EQ(OF_ISPEC(1, 4), 48) << c.spinup;
    }
    SPINUP = 0;
}

// With the start after the period (a spin-up as long as it or longer) no end step can follow it:
// the end-step question says so and goes back to the choice without asking; a start within the
// period chosen then lets it ask again.
TEST(StatisticOptionsMenu, NoEndStepAfterAStartBeyondThePeriod) {
    test::set_up_basin(1, 48);
    SPINUP = 48;
    default_objective_settings();
    const std::string out = run_menu("3\n2\n10\n3\n20\n0\n");
    const std::string said =
        " ERROR: the start time-step (49) lies after the simulation period (1 to 48): no end time-step can follow "
        "it - specify the start time-step first\n";
    EXPECT_NE(out.find(SELECT + "\n" + said + SELECT), std::string::npos) << out;
    EXPECT_EQ(out.find(said, out.find(said) + 1), std::string::npos) << out;
    EXPECT_EQ(OF_ISPEC(1, 3), 10);
    EXPECT_EQ(OF_ISPEC(1, 4), 20);
    SPINUP = 0;
}

// That answer is refused like every other: an input that gives it without end ends when the
// refused answers of the run are beyond their capacity, naming the menu that asks again.
TEST(StatisticOptionsMenu, AnEndStepAskedAfterAStartBeyondThePeriodCountsAsRefused) {
    GTEST_FLAG_SET(death_test_style, "fast");
    test::set_up_basin(1, 48);
    SPINUP = 48;
    default_objective_settings();
    std::string answers;
    for (long k = 0; k < REFUSED_ANSWERS_CAPACITY; ++k) answers += "3\n";
    run_menu(answers + "0\n");
    EXPECT_EXIT(run_menu(answers + "3\n0\n"), ::testing::ExitedWithCode(1),
                "ERROR: console input gave more than 100000 refused answers in the run at the prompt \"select "
                "statistic option:\" - program stopped\n$");
    SPINUP = 0;
}
