#pragma once
// Answers of the calibration dialogue. Every calibration menu and question reads its answer the
// way the set-up dialogue does: one free-form read per answer, and an answer that cannot be read
// as asked for, or the end of the console input, stops the program with an input error (exit
// status 1) instead of asking again for ever.
#include <cstdint>
#include <string>
#include <string_view>

namespace talven {

// A whole number (menu choices, counts, IDs, subbasins, months).
std::int32_t read_whole_number();
// A 32-bit real (bounds, steps, settings).
float read_real_number();
// The first character of a one-word answer (y/n and y/n/h questions).
char read_letter();
// A y/n question: true only for a lower-case "y"; any other answer, "Y" included, means no.
bool read_yes();

// A question and its answer: the prompt, then read_whole_number() or read_real_number().
std::int32_t ask_whole_number(std::string_view prompt);
float ask_real(std::string_view prompt);

}  // namespace talven
