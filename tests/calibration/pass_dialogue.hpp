#pragma once
// Test helpers of the calibration pass steps: a step run with console answers from a text and its
// console output collected, and the parts of a transcript that several tests share.
#include <string>
#include <utility>

#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "statistics/statistics_data.hpp"

namespace talven::test {

// Runs step() with the console answers `answers` and returns what it wrote to the console.
template <class Step>
std::string transcript(const std::string& answers, Step&& step) {
    console_use_input_text(answers);
    console_capture_begin();
    std::forward<Step>(step)();
    std::string out = console_capture_end();
    console_use_standard_input();
    return out;
}

// " step  k of  n" as the parameter and objective steps write it.
inline std::string step_line(int k, int n) {
    return " step" + fmt::i(k, 3) + " of" + fmt::i(n, 3) + "\n";
}

// The table of statistics that opens every start of the objective step: I3, blank, the name in 6
// and the description in 50 characters.
inline std::string statistics_table() {
    std::string t = "\n\n Table of available statistics:\n  # stat   description\n";
    for (int s = 1; s <= STAT_NUM; ++s)
        t += fmt::i(s, 3) + " " + std::string(STAT_NAME(s).padded()) + " " + std::string(STAT_DESC(s).padded()) + "\n";
    return t;
}

// Months 1..12 as the summary and the monitor header list them.
inline const std::string ALL_MONTHS = "  1  2  3  4  5  6  7  8  9 10 11 12";

}  // namespace talven::test
