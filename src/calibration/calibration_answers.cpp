/*
 * Each reader declares one zeroed answer, hands it to read_answer as a single item and returns it,
 * and the ask_ forms print their prompt first. read_letter keeps only the first character, through
 * a one-character FixedText.
 */
#include "calibration/calibration_answers.hpp"

#include "control/console.hpp"
#include "control/fixed_text.hpp"

namespace talven {

std::int32_t read_whole_number() {
    std::int32_t answer = 0;
    read_answer({item(answer)});
    return answer;
}

float read_real_number() {
    float answer = 0.0f;
    read_answer({item(answer)});
    return answer;
}

char read_letter() {
    FixedText<1> answer;
    read_answer({item(answer)});
    return answer[0];
}

bool read_yes() { return read_letter() == 'y'; }

std::int32_t ask_whole_number(std::string_view prompt) {
    console_prompt(prompt);
    return read_whole_number();
}

float ask_real(std::string_view prompt) {
    console_prompt(prompt);
    return read_real_number();
}

}  // namespace talven
