// Answers of the calibration dialogue: the y/n rule, and the stop with an input error (exit
// status 1, never a loop) when an answer cannot be read or the console input ends, in every
// question of the method, modification and element menus; the fatal stops of the element
// selection.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "calibration/calibration_answers.hpp"
#include "calibration/calibration_data.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/element_selection.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "model/run_fixture.hpp"
#include "model/stop_console.hpp"

using namespace talven;

TEST(CalibrationAnswers, OnlyLowerCaseYIsYes) {
    const struct {
        const char* answer;
        bool yes;
    } cases[] = {{"y", true}, {"yes", true}, {"  y  ", true}, {"Y", false}, {"YES", false},
                 {"n", false}, {"1", false},  {"h", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        console_use_input_text(std::string(c.answer) + "\n");
        EXPECT_EQ(read_yes(), c.yes);
    }
    console_use_standard_input();
}

TEST(CalibrationAnswers, NumbersAndWords) {
    console_use_input_text("\n  -6 rest of the line\n2.5e1\n'my table.txt'\nplain.txt 7\n\t\" \tsel.txt\t \"\n");
    EXPECT_EQ(read_whole_number(), -6);  // blank lines are passed over
    EXPECT_EQ(read_real_number(), 25.0f);
    EXPECT_EQ(read_name_answer(), "my table.txt");
    EXPECT_EQ(read_name_answer(), "plain.txt");
    EXPECT_EQ(read_name_answer(), "sel.txt");  // blanks and tabs around a quoted name alike
    console_use_standard_input();
}

// A typed name whose quote is not closed cannot be read as a name (taken up to the line end it
// would name another file, "unterminated" for "\"unterminated"): like every answer that cannot be
// read, it ends the run, at every name prompt (they all read their name here).
TEST(CalibrationAnswers, NameWhoseQuoteIsNotClosedStops) {
    test::ThreadsafeDeathTests style;
    for (const char* typed : {"\"unterminated\n", "\n  'my table.txt\n", "'it''s\n"}) {
        SCOPED_TRACE(typed);
        EXPECT_EXIT(
            {
                console_use_input_text(typed);
                read_name_answer();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "cannot read \"console input\": line [12]: the name opens a quote that its line does not close");
    }
}

namespace {

// One question of the dialogue that is left by the end of the input or an unreadable answer.
struct InputEnd {
    const char* where;
    std::function<void()> dialogue;
    std::string answers;  // the answers up to that question
    bool takes_any_word = false;  // a name question: every word is readable
};

void select_fk() {
    P_NAME(1) = "FK";
    P_DIMS(1) = 2;
    ParameterVector P_MSTART = make_parameter_vector();
    select_parameter_elements(1, P_MSTART);
}

void select_tcor() {
    P_NAME(1) = "TCOR";
    P_DIMS(1) = 3;
    ParameterVector P_MSTART = make_parameter_vector();
    select_parameter_elements(1, P_MSTART);
}

const InputEnd kInputEnds[] = {
    {"method menu", choose_optimization_method, ""},
    {"method menu after help and refusal", choose_optimization_method, "11\n0\n"},
    {"modification menu", choose_modification_method, "5\n9\n"},
    {"element menu", select_fk, ""},
    {"element menu after a refused empty selection", select_fk, "0\n"},
    {"subbasin list", select_fk, "-6\n1\n"},
    {"soil question", select_fk, "-3\n1\n"},
    {"class question", select_fk, "-2\n1\n"},
    {"table name", select_fk, "-4\n", true},
    {"selector column", select_fk, "-4\nsel.txt\n"},
    {"month question of a soil type", select_tcor, "-3\n1\n1\n"},
    {"month question of a table", select_tcor, "-4\nsel.txt\n3\n1\n"},
};

}  // namespace

TEST(CalibrationAnswers, EndOfInputOrUnreadableAnswerStopsEveryQuestion) {
    test::ThreadsafeDeathTests style;
    test::ScratchFolder folder("calibration-answers");
    test::write_text("input/sel.txt", "NB IZ S\n1 1 1\n");
    for (const InputEnd& c : kInputEnds) {
        SCOPED_TRACE(c.where);
        EXPECT_EXIT(
            {
                test::set_up_fixture_basin();
                NCLASS = 1;
                allocate_calibration_data();
                allocate_element_tables();
                console_use_input_text(c.answers);
                c.dialogue();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "console input ended while an answer was expected");
        if (c.takes_any_word) continue;
        EXPECT_EXIT(
            {
                test::set_up_fixture_basin();
                NCLASS = 1;
                allocate_calibration_data();
                allocate_element_tables();
                console_use_input_text(c.answers + "x\n");
                c.dialogue();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "cannot read \"console input\"");
    }
}

TEST(ElementSelectionStops, InvalidNameOrDimensionWritesItsLineAndStops) {
    const struct {
        const char* name;
        int dims;
        const char* line;
    } cases[] = {
        {"FKX", 2, " ERROR: Invalid name to assign parameter NB,IZ!\n"},
        {"FK", 3, " ERROR: Invalid name to assign parameter NB,IZ,NM!\n"},   // FK is not monthly
        {"TCOR", 2, " ERROR: Invalid name to assign parameter NB,IZ!\n"},    // TCOR is not per zone
        {"FK", 4, " ERROR: Invalid dimension of parameter!\n"},
        {"FK", 0, " ERROR: Invalid dimension of parameter!\n"},
    };
    test::ThreadsafeDeathTests style;
    test::ScratchFolder folder("element-selection-stops");
    // A console file per case: a death-test child runs the test body again from its start, and
    // the checks of the earlier cases run (and fail unseen) in the child before its own case.
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.dims));
        const std::string console_file = "console" + std::to_string(++k) + ".txt";
        EXPECT_EXIT(
            {
                test::set_up_fixture_basin();
                allocate_calibration_data();
                allocate_element_tables();
                test::child_console(console_file, "-1\n\n", false);
                P_NAME(1) = c.name;
                P_DIMS(1) = c.dims;
                ParameterVector P_MSTART = make_parameter_vector();
                select_parameter_elements(1, P_MSTART);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "");
        const std::string out = test::read_text(console_file);
        const std::string line = c.line;
        EXPECT_TRUE(out.size() >= line.size() && out.compare(out.size() - line.size(), line.size(), line) == 0)
            << "the output does not end with " << line << out;
    }
}
